#include "tools/scan/scan_options.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "oned/upc_ean_reader.h"

namespace kelbar::tools {

const char* const kScanOptionsHelp =
    "  --formats LIST      comma-separated from ean13,upca,ean8,upce,qr (default: all)\n"
    "  --rows N            rows per pass, from the middle outward (default 15)\n"
    "  --every-row         read every row\n"
    "  --no-rotate         no retry on the frame turned a quarter turn\n"
    "  --no-row-binarizer  no retry with the row binarizer on luminance rows\n"
    "  --dense-qr          look for finder patterns on every third row\n"
    "  --thorough          --every-row and --dense-qr\n"
    "  --fast              --rows 8, --no-rotate, --no-row-binarizer and --no-sharpen\n"
    "safeguards against misreads:\n"
    "  --confirm N         rows that must give the same digits (default 2; 1 turns it off)\n"
    "  --confirm-gap PX    least distance of the rows probed to confirm a read (default 3;\n"
    "                      a sixth of the read's width where that is more)\n"
    "  --no-qr-check       report any finder triple, not only one that can be a symbol\n"
    "  --stretch-below N   retry on a contrast-stretched copy when the frame's range is\n"
    "                      below N grey levels (default 64; 0 never)\n"
    "  --denoise-above N   retry on a smoothed copy when the frame's noise is N grey\n"
    "                      levels or more (default 4; 0 never)\n"
    "  --no-sharpen        no retry on a sharpened copy of a frame that is not noisy\n";

namespace {

bool parseInt(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

struct NamedFormat {
  const char* name;
  int32_t mask;
};
constexpr NamedFormat kFormatNames[] = {
    {"ean13", kFormatEan13}, {"upca", kFormatUpcA}, {"ean8", kFormatEan8}, {"upce", kFormatUpcE}};

// Empty entries (a comma at either end, two in a row) are passed over; an
// unknown entry is named in error.
bool parseFormats(const std::string& list, ScanOptions& options, std::string& error) {
  options.formats = 0;
  options.qr = false;
  std::stringstream stream(list);
  std::string name;
  while (std::getline(stream, name, ',')) {
    if (name.empty()) continue;
    if (name == "qr") {
      options.qr = true;
      continue;
    }
    const auto* known = std::find_if(std::begin(kFormatNames), std::end(kFormatNames),
                                     [&](const NamedFormat& f) { return name == f.name; });
    if (known == std::end(kFormatNames)) {
      error = "--formats: unknown format \"" + name + "\" (known: ean13, upca, ean8, upce, qr)";
      return false;
    }
    options.formats |= known->mask;
  }
  if (options.formats == 0 && !options.qr) error = "--formats lists no format";
  return options.formats != 0 || options.qr;
}

}  // namespace

void setFastEffort(ScanOptions& options) {
  options.rows = 8;
  options.rotate = false;
  options.rowBinarizer = false;
  options.sharpen = false;
}

void setThoroughEffort(ScanOptions& options) {
  options.rows = 0;
  options.denseQr = true;
}

OptionParse parseScanOption(int argc, char** argv, int& i, ScanOptions& options,
                            std::string& error) {
  const std::string arg = argv[i];
  std::string value;
  auto takeValue = [&] {
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
  };
  auto bad = [&](const char* message) {
    error = message;
    return OptionParse::kBad;
  };
  if (arg == "--formats") {
    if (!takeValue()) return bad("--formats needs a list");
    if (!parseFormats(value, options, error)) return OptionParse::kBad;
  } else if (arg == "--rows") {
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
