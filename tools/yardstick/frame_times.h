#pragma once
// Each frame's times against ZBar's: written a line per frame (tab-separated,
// under a header line: ZBar's and each effort's milliseconds, each its best of
// the interleaved runs, and each effort's time over ZBar's on the same frame),
// and summed up in the table of the slowest frames, where a phone drops frames.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/yardstick/corpus_runs.h"
#include "tools/yardstick/photo_runs.h"

namespace kelbar::tools {

// Indices into FrameTime::ms.
enum TimedReader { kTimedZbar, kTimedFast, kTimedDefault, kTimedThorough, kTimedReaders };

struct FrameTime {
  std::string file, group;
  int32_t width = 0, height = 0;
  double ms[kTimedReaders] = {};
};

std::vector<FrameTime> frameTimes(const std::vector<CorpusFrame>& corpus);
std::vector<FrameTime> frameTimes(const std::vector<PhotoRuns>& photos);

// False when the file cannot be written.
bool writeFrameTimes(const std::string& path, const std::vector<FrameTime>& frames);

// For each effort the median, the ninth decile and the largest time over ZBar's
// and how many frames exceed 0.1, 0.2 and 0.5 of it; then the `slowest` frames
// at default effort, each with its class and size.
void printSlowestFrames(const std::vector<FrameTime>& frames, int slowest);

}  // namespace kelbar::tools
