#pragma once
// The command-line options that set the engine's scan options, shared by
// kelbar-scan, the corpus check and the yardstick: their help text (with the
// defaults of scan::ScanOptions) and their parsing.
#include <string>

#include "scan/scanner.h"

namespace kelbar::tools {

// The help text of the scan options.
std::string scanOptionsHelp();

enum class OptionParse { kNotScanOption, kTaken, kBad };

// Takes argv[i] (and its value, advancing i) when it is a scan option.
OptionParse parseScanOption(int argc, char** argv, int& i, scan::ScanOptions& options,
                            std::string& error);

}  // namespace kelbar::tools
