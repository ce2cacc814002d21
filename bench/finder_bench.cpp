// The finder scan on binarized QR and random frames, word at a time against its
// pixel-by-pixel definition.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frames.h"
#include "qrcode/finder_pattern_finder.h"
#include "ratios.h"

namespace kelbar {
namespace bench {

namespace {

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
  state.counters["found"] = found ? 1 : 0;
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
      const double atLeast = goals && content == FrameContent::kQr ? 4 : 0;
      registerRatio({"findFinderPatternsScalar / findFinderPatterns" + on,
                     "findFinderPatternsScalar" + on, "findFinderPatterns" + on, 0, atLeast});
    }
    registerRatio({"findFinderPatterns random / qr" + at, "findFinderPatterns/random" + at,
                   "findFinderPatterns/qr" + at, goals ? 2.0 : 0});
  }
  return true;
}

const bool kFinderBenchmarksRegistered = registerFinderBenchmarks();

}  // namespace

}  // namespace bench
}  // namespace kelbar
