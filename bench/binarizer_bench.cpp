// The rotated copy and the block binarizer on whole frames, against one memcpy
// of the frame, against libyuv's plane rotation and OpenCV's adaptive
// threshold, and against their own scalar definitions.
#include <benchmark/benchmark.h>
#include <libyuv/rotate.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "frames.h"
#include "ratios.h"

namespace kelbar {
namespace bench {

namespace {

// Throughput counts frame pixels at one byte each, whatever the timed call writes, so the rates of
// different workers on one frame size compare directly. A 640 x 480 frame adds 307200 bytes per
// iteration. The cast comes first so that the whole product is computed in 64 bits.
void setFrameBytes(benchmark::State& state, FrameSize size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size.width * size.height);
}

// The copy starts at the same place within its 4 KiB page as the frame, as it
// does between page-aligned camera buffers. (Heap blocks 16 bytes apart within
// a page send this machine's memcpy into a string-copy path that runs at a
// fraction of its speed for 640 x 480 frames.)
void copyFrame(benchmark::State& state, FrameSize size) {
  constexpr uintptr_t kPage = 4096;
  const Frame frame = makeFrame(FrameContent::kRandom, size);
  // The extra page leaves room for the largest shift, 4095 bytes, with the whole frame still
  // fitting behind it.
  std::vector<uint8_t> space(frame.pixels.size() + kPage);
  // The subtraction is unsigned and may wrap, which does no harm because 4096 divides the
  // wrap-around value. With the frame at page offset 0x010 and the space at 0x7f0, the shift is
  // 0x820, and 0x7f0 + 0x820 ends in 0x010 again.
  const uintptr_t shift = (reinterpret_cast<uintptr_t>(frame.pixels.data()) -
                           reinterpret_cast<uintptr_t>(space.data())) %
                          kPage;
  uint8_t* copy = space.data() + shift;
  for (auto _ : state) {
    std::memcpy(copy, frame.pixels.data(), frame.pixels.size());
    // Nothing reads the copy, so these two calls make the compiler treat its bytes as used;
    // otherwise it could drop the memcpy.
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
  }
  setFrameBytes(state, size);
}

// The whole frame turned counter-clockwise: its last column becomes the first row.
template <void (*kCopy)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t)>
void turnFrame(benchmark::State& state, FrameSize size) {
  const Frame frame = makeFrame(FrameContent::kRandom, size);
  std::vector<uint8_t> turned(frame.pixels.size());
  for (auto _ : state) {
    // Reading starts at offset width - 1, the last pixel of the first row (639 for a 640 x 480
    // frame). The turned frame has rows of height pixels.
    kCopy(frame.pixels.data(), turned.data(), size.width - 1, size.width, size.height, size.width);
    benchmark::DoNotOptimize(turned.data());
    benchmark::ClobberMemory();
  }
  setFrameBytes(state, size);
}

void turnFrameWithLibyuv(benchmark::State& state, FrameSize size) {
  const Frame frame = makeFrame(FrameContent::kRandom, size);
  std::vector<uint8_t> turned(frame.pixels.size());
  std::vector<uint8_t> ours(frame.pixels.size());
  // The reference turn is made once, outside the timed loop. It proves that both libraries do the
  // same work: libyuv counts its angles clockwise, so its 270 degrees are our quarter turn
  // counter-clockwise.
  copyRotated(frame.pixels.data(), ours.data(), size.width - 1, size.width, size.height,
              size.width);
  // The destination stride is the frame's height, as the sides swap in the turn.
  libyuv::RotatePlane(frame.pixels.data(), size.width, turned.data(), size.height, size.width,
                      size.height, libyuv::kRotate270);
  // A mismatch reports an error and returns before the loop, so no time is given for a different
  // result.
  if (turned != ours) {
    state.SkipWithError("libyuv's kRotate270 differs from copyRotated");
    return;
  }
  for (auto _ : state) {
    libyuv::RotatePlane(frame.pixels.data(), size.width, turned.data(), size.height, size.width,
                        size.height, libyuv::kRotate270);
    benchmark::DoNotOptimize(turned.data());
    benchmark::ClobberMemory();
  }
  setFrameBytes(state, size);
}

// The worker is a template argument, so the fast and scalar forms run in the same harness. The
// buffers are allocated once and reused, which keeps allocation out of the time.
template <void (*kBinarize)(int32_t, int32_t, const uint8_t*, uint8_t*, int32_t*)>
void binarizeFrame(benchmark::State& state, FrameContent content, FrameSize size) {
  const Frame frame = makeFrame(content, size);
  // One byte per whole 8 x 8 block, with partial blocks at the edges not counted: 640 x 480 gives
  // 80 x 60 = 4800 bytes.
  std::vector<uint8_t> scratch(static_cast<size_t>(size.width >> 3) * (size.height >> 3));
  std::vector<int32_t> matrix(static_cast<size_t>(matrixRowWords(size.width)) * size.height);
  for (auto _ : state) {
    kBinarize(size.width, size.height, frame.pixels.data(), scratch.data(), matrix.data());
    benchmark::DoNotOptimize(matrix.data());
    benchmark::ClobberMemory();
  }
  setFrameBytes(state, size);
}

// Mean of the 41 x 41 neighbourhood, one byte per pixel out, on one thread
// as the worker runs.
void thresholdFrameWithOpencv(benchmark::State& state, FrameContent content, FrameSize size) {
  cv::setNumThreads(1);
  // Not const, because the cv::Mat below wraps these pixels through a non-const pointer without
  // copying them. The frame must therefore outlive the source.
  Frame frame = makeFrame(content, size);
  const cv::Mat source(size.height, size.width, CV_8UC1, frame.pixels.data());
  // Already of the result's size and type, so OpenCV does not allocate it inside the loop.
  cv::Mat dark(size.height, size.width, CV_8UC1);
  for (auto _ : state) {
    // A pixel becomes 255 unless it is brighter than its neighbourhood's mean less 5: with a mean
    // of 100, 95 gives 255 and 96 gives 0.
    cv::adaptiveThreshold(source, dark, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 41,
                          5);
    benchmark::DoNotOptimize(dark.data);
    benchmark::ClobberMemory();
  }
  setFrameBytes(state, size);
}

// Ratios refer to benchmarks by their full names, so a name changed in a registration must change
// in the ratios that use it too.
bool registerBinarizerBenchmarks() {
  for (const FrameSize size : kKernelFrameSizes) {
    const std::string at = "/" + sizeName(size);
    // A factor that leaves a limit at 1.6 for the goal size and turns it into 0 for the others.
    // The 0.8 against libyuv is not multiplied by it and is passed for every size.
    const double goal = isGoalSize(size) ? 1 : 0;
    benchmark::RegisterBenchmark(("memcpy" + at).c_str(), copyFrame, size);
    benchmark::RegisterBenchmark(("copyRotated" + at).c_str(), turnFrame<copyRotated>, size);
    benchmark::RegisterBenchmark(("copyRotatedScalar" + at).c_str(), turnFrame<copyRotatedScalar>,
                                 size);
    benchmark::RegisterBenchmark(("libyuvRotatePlane270" + at).c_str(), turnFrameWithLibyuv, size);
    registerRatio({"copyRotated / libyuv RotatePlane(kRotate270)" + at, "copyRotated" + at,
                   "libyuvRotatePlane270" + at, 0.8});
    registerRatio({"copyRotated / memcpy" + at, "copyRotated" + at, "memcpy" + at, 1.6 * goal});
    registerRatio(
        {"copyRotatedScalar / copyRotated" + at, "copyRotatedScalar" + at, "copyRotated" + at});

    for (const FrameContent content :
         {FrameContent::kBarcode, FrameContent::kQr, FrameContent::kRandom}) {
      const std::string on = "/" + std::string(contentName(content)) + at;
      benchmark::RegisterBenchmark(("binarizeEntireImage" + on).c_str(),
                                   binarizeFrame<binarizeEntireImage>, content, size);
      benchmark::RegisterBenchmark(("binarizeEntireImageScalar" + on).c_str(),
                                   binarizeFrame<binarizeEntireImageScalar>, content, size);
      benchmark::RegisterBenchmark(("opencvAdaptiveThreshold" + on).c_str(),
                                   thresholdFrameWithOpencv, content, size);
      // The memcpy name carries only the size, since that benchmark copies the random frame
      // whatever content is binarized here.
      registerRatio({"binarizeEntireImage / memcpy" + on, "binarizeEntireImage" + on, "memcpy" + at,
                     1.6 * goal});
      registerRatio({"binarizeEntireImage / OpenCV adaptiveThreshold" + on,
                     "binarizeEntireImage" + on, "opencvAdaptiveThreshold" + on});
      registerRatio({"binarizeEntireImageScalar / binarizeEntireImage" + on,
                     "binarizeEntireImageScalar" + on, "binarizeEntireImage" + on});
    }
  }
  return true;
}

// Initialising this constant runs the registration during program start-up; the returned bool
// exists only to make that possible.
const bool kBinarizerBenchmarksRegistered = registerBinarizerBenchmarks();

}  // namespace

}  // namespace bench
}  // namespace kelbar
