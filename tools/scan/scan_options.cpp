/*
 * Turns command-line arguments into scan settings and produces the matching help text. A caller
 * offers its arguments one at a time; each recognised option changes the settings at once, so
 * order matters and the later of two options that set the same field wins. Values pass through
 * range-checked parsing, and a failure comes back as a message for the caller to print. Arguments
 * that belong to the caller are handed back unclaimed, so a program can mix in its own.
 */
#include "tools/scan/scan_options.h"

#include <cstdlib>
#include <sstream>

#include "oned/upc_ean_reader.h"

namespace kelbar::tools {

// The defaults are read from a freshly built ScanOptions, so the printed numbers follow the struct
// when its initialisers change.
std::string scanOptionsHelp() {
  const ScanOptions d;
  const auto n = [](int32_t v) { return std::to_string(v); };
  return "  --formats LIST      comma-separated from ean13,upca,ean8,upce,qr (default: all)\n"
         "  --rows N            rows per pass, from the middle outward (default " +
         n(d.rows) +
         ")\n"
         "  --every-row         read every row\n"
         "  --no-rotate         no retry on the frame turned a quarter turn\n"
         "  --no-row-binarizer  no retry with the row binarizer on luminance rows\n"
         "  --dense-qr          look for finder patterns on every third row\n"
         "  --thorough          --every-row and --dense-qr\n"
         "  --fast              --rows 8, --no-rotate, --no-row-binarizer and --no-sharpen\n"
         "safeguards against misreads:\n"
         "  --confirm N         rows that must give the same digits (default " +
         n(d.confirmRows) +
         "; 1 turns it off)\n"
         "  --confirm-gap PX    least distance of the rows probed to confirm a read (default " +
         n(d.confirmGap) +
         ";\n"
         "                      a sixth of the read's width where that is more)\n"
         "  --no-qr-check       report any finder triple, not only one that can be a symbol\n"
         "  --stretch-below N   retry on a contrast-stretched copy when the frame's range is\n"
         "                      below N grey levels (default " +
         n(d.stretchBelow) +
         "; 0 never)\n"
         "  --denoise-above N   retry on a smoothed copy when the frame's noise is N grey\n"
         "                      levels or more (default " +
         n(d.denoiseAbove) +
         "; 0 never)\n"
         "  --no-sharpen        no retry on a sharpened copy of a frame that is not noisy\n";
}

namespace {

// Accepts a whole decimal number within low .. high and leaves *value alone otherwise. "12x" fails
// because parsing stops at the x. Empty text needs its own test, since the end pointer then
// already stands on the terminator. The range is checked on the long, before narrowing; a number
// too large for it is clamped by strtol to the limit of long, which is outside the ranges used
// here.
bool parseInt(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// The list replaces the current selection instead of adding to it, so "qr" alone switches the 1D
// formats off. Names must match exactly: an unknown or empty one, as in "ean13,,qr", fails. By
// then the selection is already partly rewritten, so the options should not be used after a
// failure.
bool parseFormats(const std::string& list, ScanOptions& options) {
  options.formats = 0;
  options.qr = false;
  std::stringstream stream(list);
  std::string name;
  while (std::getline(stream, name, ',')) {
    if (name == "ean13")
      options.formats |= kFormatEan13;
    else if (name == "upca")
      options.formats |= kFormatUpcA;
    else if (name == "ean8")
      options.formats |= kFormatEan8;
    else if (name == "upce")
      options.formats |= kFormatUpcE;
    else if (name == "qr")
      options.qr = true;
    else
      return false;
  }
  // An empty list never enters the loop and is refused here, as it would leave nothing to look
  // for.
  return options.formats != 0 || options.qr;
}

}  // namespace

// A preset is just a group of assignments, so "--fast --rows 20" reads 20 rows while "--rows 20
// --fast" reads 8.
void setFastEffort(ScanOptions& options) {
  options.rows = 8;
  options.rotate = false;
  options.rowBinarizer = false;
  options.sharpen = false;
}

// Zero rows stands for every row, as with --every-row. Switches that an earlier option turned off
// stay off, since only these two fields are set.
void setThoroughEffort(ScanOptions& options) {
  options.rows = 0;
  options.denseQr = true;
}

// On kTaken, `i` rests on the last argument used, so the caller's own increment moves to the next
// one. On kNotScanOption, `i`, the options and `error` are all untouched.
OptionParse parseScanOption(int argc, char** argv, int& i, ScanOptions& options,
                            std::string& error) {
  const std::string arg = argv[i];
  std::string value;
  auto takeValue = [&] {
    // Whatever follows is taken as the value, even another option: "--rows --fast" fails because
    // "--fast" is not a number.
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
  };
  // Returning kBad from here lets each branch set the message and leave in one statement.
  auto bad = [&](const char* message) {
    error = message;
    return OptionParse::kBad;
  };
  if (arg == "--formats") {
    if (!takeValue() || !parseFormats(value, options)) return bad("bad --formats list");
  } else if (arg == "--rows") {
    // A missing value and an invalid one share a message, because || skips the parsing when there
    // is nothing to parse. The range starts at 1, so the special value 0 can be reached only
    // through --every-row or --thorough.
    if (!takeValue() || !parseInt(value, 1, 100000, &options.rows))
      return bad("--rows takes a count of rows");
  } else if (arg == "--every-row") {
    options.rows = 0;
  } else if (arg == "--no-rotate") {
    options.rotate = false;
  } else if (arg == "--no-row-binarizer") {
    options.rowBinarizer = false;
  } else if (arg == "--dense-qr") {
    options.denseQr = true;
  } else if (arg == "--thorough") {
    setThoroughEffort(options);
  } else if (arg == "--fast") {
    setFastEffort(options);
  } else if (arg == "--confirm") {
    if (!takeValue() || !parseInt(value, 1, 5, &options.confirmRows))
      return bad("--confirm takes 1 to 5");
  } else if (arg == "--confirm-gap") {
    if (!takeValue() || !parseInt(value, 1, 100, &options.confirmGap))
      return bad("--confirm-gap takes 1 to 100");
  } else if (arg == "--no-qr-check") {
    options.qrCheck = false;
  } else if (arg == "--stretch-below") {
    // The upper limit is 256 and not 255 because the test is "below N": an 8-bit frame's range is
    // at most 255, so 256 takes in every frame.
    if (!takeValue() || !parseInt(value, 0, 256, &options.stretchBelow))
      return bad("--stretch-below takes 0 to 256");
  } else if (arg == "--denoise-above") {
    if (!takeValue() || !parseInt(value, 0, 255, &options.denoiseAbove))
      return bad("--denoise-above takes 0 to 255");
  } else if (arg == "--no-sharpen") {
    options.sharpen = false;
  } else {
    return OptionParse::kNotScanOption;
  }
  return OptionParse::kTaken;
}

}  // namespace kelbar::tools
