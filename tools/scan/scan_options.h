#pragma once
// What a scan looks for and how hard it tries (ScanOptions, with its defaults
// written once, here), the effort presets, and the command-line options that
// set them, shared by kelbar-scan, the corpus check and the yardstick.
#include <cstdint>
#include <string>

#include "oned/upc_ean_reader.h"
#include "tools/scan/qr_geometry.h"

namespace kelbar::tools {

struct ScanOptions {
  int32_t formats = kAllFormats;  // FormatMask of the 1D formats wanted
  bool qr = true;                 // locate QR finder patterns
  int32_t rows = 15;              // rows per pass, from the middle outward; 0 = every row
  bool rotate = true;             // retry 1D on the frame turned a quarter turn
  bool rowBinarizer = true;       // retry 1D with the row binarizer on luminance rows
  bool denseQr = false;           // scan every third row for finder patterns
  // Safeguards.
  int32_t confirmRows = 2;  // rows that must give the same digits (1 = take the first read)
  int32_t confirmGap = 3;   // pixels between the read row and the rows probed to confirm it
  bool qrCheck = true;      // report a finder triple only when it can be a symbol
  QrShapeLimits qrLimits;
  int32_t stretchBelow = 64;  // dynamic range under which a stretched copy is scanned; 0 = never
  int32_t denoiseAbove = 4;  // noise (grey levels) from which a smoothed copy is scanned; 0 = never
  bool sharpen = true;       // retry a frame that is not noisy on a sharpened copy
};

// The help text of the scan options, with the defaults of ScanOptions.
std::string scanOptionsHelp();

enum class OptionParse { kNotScanOption, kTaken, kBad };

// The effort presets: --fast reads 8 rows with no retry on other copies of the
// frame but the conditional ones; --thorough reads every row and scans every
// third row for finder patterns.
void setFastEffort(ScanOptions& options);
void setThoroughEffort(ScanOptions& options);

// Takes argv[i] (and its value, advancing i) when it is a scan option.
OptionParse parseScanOption(int argc, char** argv, int& i, ScanOptions& options,
                            std::string& error);

}  // namespace kelbar::tools
