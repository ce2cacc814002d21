// The finder scan on binarized QR and random frames, word at a time against its
// pixel-by-pixel definition.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "frames.h"
#include "qrcode/finder_pattern_finder.h"
#include "ratios.h"

namespace kelbar {
namespace bench {

namespace {

constexpr FrameSize kGoalSize = {1280, 720};

struct BinarizedFrame {
  FrameSize size;
  std::vector<int32_t> matrix;
};

// The frame as the application hands it to the finder: block binarized.
BinarizedFrame binarizedFrame(FrameContent content, FrameSize size) {
  const Frame frame = makeFrame(content, size);
  BinarizedFrame binarized{
      size, std::vector<int32_t>(static_cast<size_t>(matrixRowWords(size.width)) * size.height)};
  std::vector<uint8_t> scratch(static_cast<size_t>(size.width >> 3) * (size.height >> 3));
  binarizeEntireImage(size.width, size.height, frame.pixels.data(), scratch.data(),
                      binarized.matrix.data());
  return binarized;
}

template <bool (*kFind)(int32_t, int32_t, const int32_t*, bool, float*)>
void findPatterns(benchmark::State& state, FrameContent content, FrameSize size) {
  const BinarizedFrame frame = binarizedFrame(content, size);
  float output[kFinderResultFloats];
  bool found = false;
  for (auto _ : state) {
    found = kFind(size.width, size.height, frame.matrix.data(), false, output);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(output);
  }
  state.counters["found"] = found ? 1 : 0;
}

bool registerFinderBenchmarks() {
  for (const FrameSize size : kFrameSizes) {
    const std::string at = "/" + sizeName(size);
    const bool goals = size.width == kGoalSize.width && size.height == kGoalSize.height;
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
