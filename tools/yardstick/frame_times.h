#pragma once
// Each frame's times, a line per frame, for finding the slowest frames and what
// they have in common: tab-separated, under a header line, ZBar's and each
// effort's milliseconds (its best of the interleaved runs) and each effort's
// time over ZBar's on the same frame.
#include <string>
#include <vector>

#include "tools/yardstick/corpus_runs.h"
#include "tools/yardstick/photo_runs.h"

namespace kelbar::tools {

// False when the file cannot be written.
bool writeFrameTimes(const std::string& path, const std::vector<CorpusFrame>& corpus);
bool writeFrameTimes(const std::string& path, const std::vector<PhotoRuns>& photos);

}  // namespace kelbar::tools
