// The finder scan on binarized QR and random frames, word at a time against its
// pixel-by-pixel definition.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frames.h"
#include "qrcode/finder_pattern_finder.h"
#include "ratios.h"
#include "scanned_runs.h"

namespace kelbar {
namespace bench {

namespace {

// Times one form of the finder. The frame is drawn and binarized once before the loop, so neither
// step is in the time, and both forms get a matrix made the same way.
template <bool (*kFind)(int32_t, int32_t, const int32_t*, bool, float*)>
void findPatterns(benchmark::State& state, FrameContent content, FrameSize size) {
  const std::vector<int32_t> matrix = blockBinarized(makeFrame(content, size));
  float output[kFinderResultFloats];
  bool found = false;
  for (auto _ : state) {
    found = kFind(size.width, size.height, matrix.data(), false, output);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(output);
  }
  // Taken from the last iteration, this shows whether the timed search ended in a find or not.
  state.counters["found"] = found ? 1 : 0;
}

// Only measuring the runs of the rows the scan measures: the floor of its cost.
void measureScannedRuns(benchmark::State& state, FrameContent content, FrameSize size) {
  const std::vector<int32_t> matrix = blockBinarized(makeFrame(content, size));
  // The rows are chosen before the loop, so only measuring their runs is timed.
  const std::vector<int32_t> rows = scannedRows(matrix.data(), size.width, size.height);
  RunTally tally;
  for (auto _ : state) {
    tally = measureRuns(matrix.data(), size.width, rows);
    benchmark::DoNotOptimize(tally);
  }
  // The row and run counts show how much work lies behind the time.
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["runs"] = static_cast<double>(tally.runs);
}

bool registerFinderBenchmarks() {
  for (const FrameSize size : kFrameSizes) {
    const std::string at = "/" + sizeName(size);
    const bool goals = isGoalSize(size);
    for (const FrameContent content : {FrameContent::kQr, FrameContent::kRandom}) {
      const std::string on = "/" + std::string(contentName(content)) + at;
      benchmark::RegisterBenchmark(("findFinderPatterns" + on).c_str(),
                                   findPatterns<findFinderPatterns>, content, size);
      benchmark::RegisterBenchmark(("findFinderPatternsScalar" + on).c_str(),
                                   findPatterns<findFinderPatternsScalar>, content, size);
      benchmark::RegisterBenchmark(("finderScannedRuns" + on).c_str(), measureScannedRuns, content,
                                   size);
      // At the goal size a QR frame asks that the scalar form take at least 4 times as long as the
      // fast one. This goes in the last field, with 0 in the one before.
      const double atLeast = goals && content == FrameContent::kQr ? 4 : 0;
      registerRatio({"findFinderPatternsScalar / findFinderPatterns" + on,
                     "findFinderPatternsScalar" + on, "findFinderPatterns" + on, 0, atLeast});
      const bool random = content == FrameContent::kRandom;
      // Random frames get a limit in the fourth field instead: at the goal size the whole search
      // may take 2.0 times as long as measuring the runs alone.
      registerRatio({"findFinderPatterns / measuring its rows' runs" + on,
                     "findFinderPatterns" + on, "finderScannedRuns" + on,
                     goals && random ? 2.0 : 0});
    }
    // These names are spelled out by hand and must match what contentName() gives for the two
    // contents.
    registerRatio({"findFinderPatterns random / qr" + at, "findFinderPatterns/random" + at,
                   "findFinderPatterns/qr" + at});
  }
  return true;
}

// Registers the benchmarks as a side effect of initialising the constant at program start-up.
const bool kFinderBenchmarksRegistered = registerFinderBenchmarks();

}  // namespace

}  // namespace bench
}  // namespace kelbar
