/*
 * Turns command-line arguments into fields of ScanOptions and writes the help text for them.
 * parseScanOption handles one argument per call and writes straight into the caller's options, so
 * over a command line a later option overrides an earlier one on the same field. A name it does
 * not know is handed back as kNotScanOption for the caller to deal with. The help reads its
 * numbers from a default ScanOptions and from the two effort setters, so those follow the engine.
 */
#include "tools/cli/scan_options.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "oned/upc_ean_reader.h"
#include "tools/cli/option_argument.h"

namespace kelbar::tools {

using scan::ScanOptions;
using scan::setFastEffort;
using scan::setThoroughEffort;

// The fast and thorough figures come from applying each setter to a fresh default object. The
// option names listed beside them, such as --dense-qr or --no-inverted, are fixed text and have to
// be changed by hand when a setter changes.
std::string scanOptionsHelp() {
  const ScanOptions d;
  ScanOptions fast;
  setFastEffort(fast);
  ScanOptions thorough;
  setThoroughEffort(thorough);
  const auto n = [](int32_t v) { return std::to_string(v); };
  // Whole degrees, or with one decimal where the step has one.
  const auto degrees = [](double v) {
    char text[16];
    // Comparing with the truncated value finds whole numbers: 8 directions give 22.5 and print one
    // decimal, 4 give 45 and print none.
    std::snprintf(text, sizeof text, v == static_cast<int32_t>(v) ? "%.0f" : "%.1f", v);
    return std::string(text);
  };
  return "  --formats LIST      comma-separated from ean13,upca,ean8,upce,qr (default: all)\n"
         "  --first             stop at the first symbol read\n"
         "  --directions N      scan directions over a half turn (default " +
         n(d.directions) + ", every " + degrees(180.0 / d.directions) +
         " degrees;\n"
         "                      2 rows and columns, 1 rows only)\n"
         "  --line-spacing PX   pixels between parallel scan lines (default " +
         n(d.lineSpacing) +
         ")\n"
         "  --every-line        decode whole lines everywhere, not only across cells of bars\n"
         "  --no-row-binarizer  no retry of stretches of bars on luminance lines\n"
         "  --no-sharpen        no retry on luminance sharpened along the line or sampled\n"
         "                      twice per pixel\n"
         "  --no-inverted       no light bars on a dark ground, no inverted QR symbols\n"
         "  --dense-qr          look for finder patterns on every third row at once\n"
         "  --thorough          --directions " +
         n(thorough.directions) + ", --line-spacing " + n(thorough.lineSpacing) +
         ", --dense-qr,\n"
         "                      and the default effort's lines\n"
         "  --fast              --directions " +
         n(fast.directions) + ", --line-spacing " + n(fast.lineSpacing) +
         ", --no-row-binarizer,\n"
         "                      --no-inverted\n"
         "                      each with the rest of --directions .. --dense-qr as by\n"
         "                      default: the last of the two wins, and an option given\n"
         "                      after it changes it (the default effort decodes these\n"
         "                      lines too)\n"
         "safeguards against misreads:\n"
         "  --confirm N         lines that must give the same symbol (default " +
         n(d.confirmRows) +
         "; 1 turns it off)\n"
         "  --confirm-spread PX least distance between the outermost of them (default " +
         n(d.confirmSpread) +
         ";\n"
         "                      six of the symbol's modules where that is more)\n"
         "  --no-symbol-check   take a read without holding it to its module grid, quiet\n"
         "                      zones and luminance\n"
         "  --no-qr-check       report any finder triple, not only one that can be a symbol\n"
         "  --stretch-below N   retry on a contrast-stretched copy when the frame's range is\n"
         "                      below N grey levels (default " +
         n(d.stretchBelow) +
         "; 0 never)\n"
         "  --denoise-above N   retry on a smoothed copy when the frame's noise is N grey\n"
         "                      levels or more (default " +
         n(d.denoiseAbove) + "; 0 never)\n";
}

namespace {

struct NamedFormat {
  const char* name;
  int32_t mask;
};
// "qr" is not in this table because it sets a flag of its own instead of a bit in the mask. The
// names are repeated in the help text and in the unknown format message, so a new one belongs
// there too.
constexpr NamedFormat kFormatNames[] = {
    {"ean13", kFormatEan13}, {"upca", kFormatUpcA}, {"ean8", kFormatEan8}, {"upce", kFormatUpcE}};

// Empty entries (a comma at either end, two in a row) are passed over; an
// unknown entry is named in error.
bool parseFormats(const std::string& list, ScanOptions& options, std::string& error) {
  // The list replaces the formats set so far instead of adding to them: "ean8,qr" leaves the EAN-8
  // bit and the QR flag. Since both fields are cleared first, a list that fails leaves them partly
  // filled, and the options should not be used after an error.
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
    // Setting a bit twice changes nothing, so a repeated name does no harm.
    options.formats |= known->mask;
  }
  // Reached without an unknown name, for instance by a list of commas alone.
  if (options.formats == 0 && !options.qr) error = "--formats lists no format";
  return options.formats != 0 || options.qr;
}

}  // namespace

// The index i goes by reference into OptionArgument, which moves it when a value is taken from the
// next argument. An unknown name returns before a value is asked for, so the caller can go on to
// try the argument as something else.
OptionParse parseScanOption(int argc, char** argv, int& i, ScanOptions& options,
                            std::string& error) {
  OptionArgument arg(argc, argv, i);
  const std::string& name = arg.name();
  bool taken = true;
  // Writes the field only when the number is in range, so "--confirm 9" leaves confirmRows as it
  // was. The failure travels through the captured flag to the last return. The bounds passed below
  // all fit in 32 bits, so the cast loses nothing.
  auto number = [&](int64_t low, int64_t high, int32_t& field) {
    int64_t value = 0;
    taken = takeNumber(arg, low, high, value, error);
    if (taken) field = static_cast<int32_t>(value);
  };
  if (name == "--formats") {
    std::string list;
    if (!arg.takeValue(list)) {
      error = "--formats needs a list";
      return OptionParse::kBad;
    }
    taken = parseFormats(list, options, error);
  } else if (name == "--first") {
    options.first = true;
  } else if (name == "--directions") {
    number(1, 90, options.directions);
  } else if (name == "--line-spacing") {
    number(1, 100, options.lineSpacing);
  } else if (name == "--every-line") {
    options.everyLine = true;
  } else if (name == "--no-row-binarizer") {
    options.rowBinarizer = false;
  } else if (name == "--no-sharpen") {
    options.sharpen = false;
  } else if (name == "--no-inverted") {
    options.inverted = false;
  } else if (name == "--dense-qr") {
    options.denseQr = true;
  } else if (name == "--thorough") {
    // The setter works on the options gathered so far, so the order on the command line counts:
    // "--thorough --directions 8" ends with 8 directions.
    setThoroughEffort(options);
  } else if (name == "--fast") {
    setFastEffort(options);
  } else if (name == "--confirm") {
    number(1, 5, options.confirmRows);
  } else if (name == "--confirm-spread") {
    number(1, 100, options.confirmSpread);
  } else if (name == "--no-symbol-check") {
    options.symbolCheck = false;
  } else if (name == "--no-qr-check") {
    options.qrCheck = false;
  } else if (name == "--stretch-below") {
    // The help says "below N" here, so it takes 256 to include a range of 255; the noise limit is
    // "N or more" and needs no value past 255.
    number(0, 256, options.stretchBelow);
  } else if (name == "--denoise-above") {
    number(0, 255, options.denoiseAbove);
  } else {
    return OptionParse::kNotScanOption;
  }
  // The check for a leftover value catches a flag written as "--first=1". It runs only when the
  // option itself succeeded, so an earlier message in error is kept.
  return taken && arg.noValueLeft(error) ? OptionParse::kTaken : OptionParse::kBad;
}

}  // namespace kelbar::tools
