// kelbar-count: every worker, fast and scalar form, called once between the
// instruction-count plugin's markers on the frames and rows of kelbar-bench.
// Built for aarch64 and armhf and run under qemu-user by scripts/arm-counts.sh,
// which pairs the lines printed here with the plugin's counts.
//   kelbar-count [REGEX]   only the names REGEX finds something in, e.g. 1280x720
//   kelbar-count --frames NAME=PGM...   the frame scanner's whole scan of each frame
//                                       (frame_scans.h), for scripts/arm-scan-counts.sh
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "counted_calls.h"
#include "frames.h"
#include "linear_path_options.h"
#include "markers.h"
#include "oned/upc_ean_reader.h"
#include "qrcode/finder_pattern_finder.h"
#include "rows.h"
#include "scanner_reader.h"
#ifdef KELBAR_COUNT_SCANNED_RUNS
#include "scanned_runs.h"
#endif

namespace kelbar {
namespace bench {

namespace {

// Spelled out rather than taken from the library's headers, so that trees from
// before those names were given still build.
constexpr int32_t kEveryFormat = kFormatEan13 | kFormatUpcA | kFormatEan8 | kFormatUpcE;
constexpr int32_t kFinderOutputFloats = 12;

// Each frame drawn once, on first use (drawing is slow under emulation).
class Frames {
 public:
  const Frame& frame(FrameContent content, FrameSize size) {
    const auto key = std::make_pair(static_cast<int>(content), sizeName(size));
    auto found = frames_.find(key);
    if (found == frames_.end()) found = frames_.emplace(key, makeFrame(content, size)).first;
    return found->second;
  }

 private:
  std::map<std::pair<int, std::string>, Frame> frames_;
};

void countFrameKernels(CountedCalls& counts, Frames& frames, FrameSize size) {
  const std::string at = "/" + sizeName(size);

  if (counts.wanted("memcpy" + at)) {
    const Frame& frame = frames.frame(FrameContent::kRandom, size);
    std::vector<uint8_t> copy(frame.pixels.size());
    counts.count("memcpy" + at, Variant::kFast,
                 [&] { std::memcpy(copy.data(), frame.pixels.data(), frame.pixels.size()); });
  }

  if (counts.wanted("copyRotated" + at)) {
    const Frame& frame = frames.frame(FrameContent::kRandom, size);
    std::vector<uint8_t> turned(frame.pixels.size());
    const uint8_t* source = frame.pixels.data();
    const int32_t w = size.width, h = size.height;
    counts.count("copyRotated" + at, Variant::kFast,
                 [&] { copyRotated(source, turned.data(), w - 1, w, h, w); });
    counts.count("copyRotated" + at, Variant::kScalar,
                 [&] { copyRotatedScalar(source, turned.data(), w - 1, w, h, w); });
  }

  for (const FrameContent content :
       {FrameContent::kBarcode, FrameContent::kQr, FrameContent::kRandom}) {
    const std::string name = "binarizeEntireImage/" + std::string(contentName(content)) + at;
    if (!counts.wanted(name)) continue;
    const Frame& frame = frames.frame(content, size);
    std::vector<uint8_t> scratch(static_cast<size_t>(size.width >> 3) * (size.height >> 3));
    std::vector<int32_t> matrix(static_cast<size_t>(matrixRowWords(size.width)) * size.height);
    const int32_t w = size.width, h = size.height;
    counts.count(name, Variant::kFast, [&] {
      binarizeEntireImage(w, h, frame.pixels.data(), scratch.data(), matrix.data());
    });
    counts.count(name, Variant::kScalar, [&] {
      binarizeEntireImageScalar(w, h, frame.pixels.data(), scratch.data(), matrix.data());
    });
  }

  for (const FrameContent content : {FrameContent::kQr, FrameContent::kRandom}) {
    const std::string name = "findFinderPatterns/" + std::string(contentName(content)) + at;
    if (!counts.wanted(name)) continue;
    const std::vector<int32_t> matrix = blockBinarized(frames.frame(content, size));
    float output[kFinderOutputFloats];
    const int32_t w = size.width, h = size.height;
    counts.count(name, Variant::kFast,
                 [&] { findFinderPatterns(w, h, matrix.data(), false, output); });
    counts.count(name, Variant::kScalar,
                 [&] { findFinderPatternsScalar(w, h, matrix.data(), false, output); });
#ifdef KELBAR_COUNT_SCANNED_RUNS
    // Only measuring the runs of the rows the scan measures: its floor.
    const std::string floor = "finderScannedRuns/" + std::string(contentName(content)) + at;
    const std::vector<int32_t> rows = scannedRows(matrix.data(), w, h);
    RunTally tally;
    counts.count(floor, Variant::kFast, [&] { tally = measureRuns(matrix.data(), w, rows); });
#endif
  }

  // The middle row of the barcode frame, as the scanner's row-binarizer retry reads it.
  if (counts.wanted("binarizeRow/barcode" + at)) {
    const Frame& frame = frames.frame(FrameContent::kBarcode, size);
    std::vector<uint8_t> row(size.width);
    const int32_t offset = size.height / 2 * size.width;
    counts.count("binarizeRow/barcode" + at, Variant::kFast,
                 [&] { binarizeRow(size.width, frame.pixels.data(), offset, 1, row.data()); });
  }

  // The middle row and column of the binarized barcode frame.
  if (counts.wanted("getMatrixRow" + at) || counts.wanted("getMatrixColumn" + at)) {
    const std::vector<int32_t> matrix = blockBinarized(frames.frame(FrameContent::kBarcode, size));
    std::vector<uint8_t> line(std::max(size.width, size.height));
    const int32_t w = size.width, h = size.height;
    if (counts.wanted("getMatrixRow" + at)) {
      counts.count("getMatrixRow" + at, Variant::kFast,
                   [&] { getMatrixRow(matrix.data(), w, h / 2, line.data()); });
    }
    if (counts.wanted("getMatrixColumn" + at)) {
      counts.count("getMatrixColumn" + at, Variant::kFast,
                   [&] { getMatrixColumn(matrix.data(), w, h, w / 2, line.data()); });
    }
  }

  // The scanner's upright 1D pass on the barcode frame it reads, and its whole
  // 1D path (every retry) on frames without a symbol, where every pass runs.
  const struct {
    const char* path;
    FrameContent content;
    bool whole;
  } paths[] = {{"linearFramePath/", FrameContent::kBarcode, false},
               {"wholeLinearPath/", FrameContent::kRandom, true},
               {"wholeLinearPath/", FrameContent::kBlank, true}};
  for (const auto& p : paths) {
    const std::string name = p.path + std::string(contentName(p.content)) + at;
    if (!counts.wanted(name)) continue;
    const Frame& frame = frames.frame(p.content, size);
#ifdef KELBAR_BENCH_SCAN_ENGINE
    const scan::Frame view{frame.pixels.data(), frame.width, frame.height, frame.width};
    scan::Scanner scanner(p.whole ? wholeLinearPathOptions() : linearPathOptions());
    counts.count(name, Variant::kFast, [&] { scanner.scan(view); });
#else
    tools::GreyImage image;
    image.width = frame.width;
    image.height = frame.height;
    image.pixels = frame.pixels;
    tools::FrameScanner scanner(p.whole ? wholeLinearPathOptions() : linearPathOptions());
    counts.count(name, Variant::kFast, [&] { scanner.scan(image); });
#endif
  }
}

void countRowDecoders(CountedCalls& counts) {
  for (const RowContent content : kRowContents) {
    const std::string name = "decodeRow/" + std::string(rowName(content));
    if (!counts.wanted(name)) continue;
    const std::vector<uint8_t> row = makeRow(content);
    std::vector<uint8_t> work(row.size());
    int32_t output[kRowDecodeResultSize];
    // With tryReverse the decoder mirrors the row in place: a fresh copy each call.
    const auto fresh = [&] { work = row; };
    counts.count(
        name, Variant::kFast,
        [&] { decodeRow(work.data(), kRowWidth, kEveryFormat, true, output); }, fresh);
    counts.count(
        name, Variant::kScalar,
        [&] { decodeRowScalar(work.data(), kRowWidth, kEveryFormat, true, output); }, fresh);
  }
}

// The goals on aarch64, at the goal size.
void registerGoals(CountedCalls& counts) {
  const std::string at = "/" + sizeName(kGoalSize);
  counts.atMost("copyRotated" + at, 450e3);
  for (const char* content : {"barcode", "qr", "random"}) {
    counts.atMost("binarizeEntireImage/" + std::string(content) + at, 750e3);
  }
  counts.atMostOfScalar("findFinderPatterns/random" + at, 0.5);
  counts.atMost("decodeRow/randombars", 15e3);
}

}  // namespace

}  // namespace bench
}  // namespace kelbar

int main(int argc, char** argv) {
  using namespace kelbar::bench;
  if (argc > 1 && std::strcmp(argv[1], "--frames") == 0) {
    return countFrameScans(argc - 2, argv + 2, *makeScannerReader());
  }
  CountedCalls counts(argc > 1 ? argv[1] : "");
  // What the markers and a call add, subtracted from every count.
  counts.count("emptyCall", Variant::kFast, [] { emptyCall(); });
  registerGoals(counts);
  Frames frames;
  for (const FrameSize size : kFrameSizes) countFrameKernels(counts, frames, size);
  countRowDecoders(counts);
  return 0;
}
