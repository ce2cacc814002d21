#pragma once
// kelbar-scan's command line: what to scan, how, and what to write; its help.
#include <cstdint>
#include <string>
#include <vector>

#include "scan/scanner.h"

namespace kelbar::tools {

enum class OutputForm { kLines, kRaw, kJson };

struct CommandLine {
  scan::ScanOptions options;
  OutputForm form = OutputForm::kLines;
  bool quiet = false;  // no diagnostics
  int64_t maxPixels = 0;
  std::string overlayFile;
  std::string overlayDir;
  std::vector<std::string> pictures;
};

enum class CommandLineParse { kScan, kHelp, kVersion, kBad };

// Reads argv into line; a usage error is kBad, with a message naming the
// argument in error.
CommandLineParse parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);

std::string helpText();

}  // namespace kelbar::tools
