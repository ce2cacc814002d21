#pragma once
// zbarimg on every file of the corpus, recorded as a reader of its own, and
// how far it agrees with the library in this process.
#include <string>
#include <vector>

#include "tools/yardstick/corpus_runs.h"

namespace kelbar::tools {

// Runs zbarimg on every file (in parallel: its times are not compared) and
// returns the report of how far it agrees with libzbar at its own defaults.
std::string runZbarimgAndCompare(const std::string& dir, std::vector<CorpusFrame>& corpus);

}  // namespace kelbar::tools
