#pragma once
// The command-line options that set how a frame is scanned, shared by
// kelbar-scan, the corpus check and the yardstick.
#include <string>

#include "tools/scan/frame_scanner.h"

namespace kelbar::tools {

extern const char* const kScanOptionsHelp;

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
