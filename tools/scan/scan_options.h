#pragma once
// What a scan looks for and how hard it tries (ScanOptions, with its defaults
// written once, here), the effort presets, and the command-line options that
// set them, shared by kelbar-scan, the corpus check and the yardstick.
#include <cstdint>
#include <string>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "tools/scan/qr_geometry.h"

namespace kelbar::tools {

struct ScanOptions {
  int32_t formats = kAllFormats;  // FormatMask of the 1D formats wanted
  bool qr = true;                 // locate QR finder patterns
  bool first = false;             // stop at the first symbol read
  // Coverage.
  // Scan directions over a half turn: 12 every 15 degrees, 2 rows and columns.
  int32_t directions = 12;
  int32_t lineSpacing = 5;   // pixels between parallel scan lines
  bool everyLine = false;    // decode whole lines everywhere, not only across cells that show bars
  bool rowBinarizer = true;  // retry stretches of bars on luminance lines, with the row binarizer
  // Among those, luminance sharpened along the line and sampled twice per pixel.
  bool sharpen = true;
  bool inverted = true;  // also light bars on a dark ground, and QR symbols in light modules
  // Every third row for finder patterns at once, not only when the sparse scan finds none.
  bool denseQr = false;
  // Safeguards.
  int32_t confirmRows = 2;  // lines that must give the same symbol (1 = take the first read)
  // Least pixels between the outermost of them (a sixth of the width where more).
  int32_t confirmSpread = 8;
  // A read fits its digits' module grid, with quiet zones and bars on the luminance.
  bool symbolCheck = true;
  bool qrCheck = true;  // report a finder triple only when it can be a symbol
  QrShapeLimits qrLimits;
  int32_t stretchBelow = 64;  // dynamic range under which a stretched copy is scanned; 0 = never
  int32_t denoiseAbove = 4;  // noise (grey levels) from which a smoothed copy is scanned; 0 = never
};

// The lines a scan decodes across bars, and the attempts on them.
struct LineSet {
  int32_t directions = 12;
  int32_t lineSpacing = 5;
  bool rowBinarizer = true, sharpen = true, inverted = true;
};

// The line sets of the effort presets below the one whose directions and line
// spacing the options have (none for others, or for every line), each attempt
// on only where the options have it on too. A scan decodes them too, first:
// what --fast reads the default reads, and what the default reads --thorough
// reads, on lines that meet the pixels as the lower effort's do.
std::vector<LineSet> lowerEffortLines(const ScanOptions& options);

// The help text of the scan options, with the defaults of ScanOptions.
std::string scanOptionsHelp();

enum class OptionParse { kNotScanOption, kTaken, kBad };

// The effort presets: --fast scans every 45 degrees on the binarized frame only;
// --thorough packs the lines closer, in more directions, and scans every third
// row for finder patterns.
void setFastEffort(ScanOptions& options);
void setThoroughEffort(ScanOptions& options);

// Takes argv[i] (and its value, advancing i) when it is a scan option.
OptionParse parseScanOption(int argc, char** argv, int& i, ScanOptions& options,
                            std::string& error);

}  // namespace kelbar::tools
