// The multi-format row decoder on 640-pixel rows, from its list of runs against
// its pixel-by-pixel definition: a row holding an EAN-13 symbol, a row of a
// camera frame without a symbol, and a row of random bars; and the same rows
// packed in a matrix, decoded from the words against getMatrixRow and
// decodeRow.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "frames.h"
#include "oned/upc_ean_reader.h"
#include "ratios.h"
#include "tests/oned/upc_ean_row_generator.h"

namespace kelbar {
namespace bench {

namespace {

constexpr int32_t kRowWidth = 640;
constexpr int32_t kAllFormats = kFormatEan13 | kFormatUpcA | kFormatEan8 | kFormatUpcE;

enum class RowContent { kEan13, kNoSymbol, kRandomBars };

const char* rowName(RowContent content) {
  switch (content) {
    case RowContent::kEan13: return "ean13";
    case RowContent::kNoSymbol: return "nosymbol";
    case RowContent::kRandomBars: return "randombars";
  }
  return "?";
}

// A row of the 640 x 480 barcode frame, block binarized as the scanner sees it.
std::vector<uint8_t> binarizedFrameRow(int32_t y) {
  const FrameSize size = {kRowWidth, 480};
  const Frame frame = makeFrame(FrameContent::kBarcode, size);
  std::vector<uint8_t> scratch(static_cast<size_t>(size.width >> 3) * (size.height >> 3));
  std::vector<int32_t> matrix(static_cast<size_t>(matrixRowWords(size.width)) * size.height);
  binarizeEntireImage(size.width, size.height, frame.pixels.data(), scratch.data(), matrix.data());
  std::vector<uint8_t> row(kRowWidth);
  getMatrixRow(matrix.data(), size.width, y, row.data());
  return row;
}

std::vector<uint8_t> makeRow(RowContent content) {
  if (content == RowContent::kEan13) {
    UpcEanRowLayout layout;
    layout.moduleWidth = 4;
    layout.quietBefore = 130;
    layout.quietAfter = 0;
    std::vector<uint8_t> row = drawUpcEanRow(UpcEanSymbology::kEan13, "590123412345", layout);
    row.resize(kRowWidth, 0);
    return row;
  }
  // The paper above the symbol, with the shading and noise of the frame.
  if (content == RowContent::kNoSymbol) return binarizedFrameRow(60);
  // Bars and spaces of 1 to 8 pixels.
  std::vector<uint8_t> row;
  std::mt19937 random(640);
  uint8_t colour = 1;
  while (static_cast<int32_t>(row.size()) < kRowWidth) {
    row.insert(row.end(), 1 + random() % 8, colour);
    colour ^= 1;
  }
  row.resize(kRowWidth);
  return row;
}

int32_t edgesOf(const std::vector<uint8_t>& row) {
  int32_t edges = 0;
  for (size_t x = 1; x < row.size(); ++x) edges += (row[x] != 0) != (row[x - 1] != 0) ? 1 : 0;
  return edges;
}

// Every call sees the same row: with tryReverse the decoder mirrors it in place,
// so each call starts from a fresh copy (the copy is timed in both variants).
template <bool (*kDecode)(uint8_t*, int32_t, int32_t, bool, int32_t*)>
void decodeOneRow(benchmark::State& state, RowContent content) {
  const std::vector<uint8_t> row = makeRow(content);
  std::vector<uint8_t> work(row.size());
  int32_t output[kRowDecodeResultSize];
  bool found = false;
  for (auto _ : state) {
    work = row;
    found = kDecode(work.data(), kRowWidth, kAllFormats, true, output);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(output);
    benchmark::ClobberMemory();
  }
  state.counters["found"] = found ? 1 : 0;
  state.counters["edges"] = edgesOf(row);
}

// The row as row 0 of a PackedBitMatrix.
std::vector<int32_t> packedRow(const std::vector<uint8_t>& row) {
  std::vector<int32_t> words(static_cast<size_t>(matrixRowWords(kRowWidth)), 0);
  for (int32_t x = 0; x < kRowWidth; ++x) {
    if (row[x] != 0) words[x >> 5] |= static_cast<int32_t>(uint32_t{1} << (x & 31));
  }
  return words;
}

// decodeMatrixRow, or getMatrixRow into a row and decodeRow of it.
template <bool kFromWords>
void decodeOneMatrixRow(benchmark::State& state, RowContent content) {
  const std::vector<int32_t> words = packedRow(makeRow(content));
  std::vector<uint8_t> row(kRowWidth);
  int32_t output[kRowDecodeResultSize];
  bool found = false;
  for (auto _ : state) {
    if (kFromWords) {
      found = decodeMatrixRow(words.data(), kRowWidth, 0, kAllFormats, true, output);
    } else {
      getMatrixRow(words.data(), kRowWidth, 0, row.data());
      found = decodeRow(row.data(), kRowWidth, kAllFormats, true, output);
    }
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(output);
    benchmark::ClobberMemory();
  }
  state.counters["found"] = found ? 1 : 0;
}

bool registerRowDecodingBenchmarks() {
  for (const RowContent content :
       {RowContent::kEan13, RowContent::kNoSymbol, RowContent::kRandomBars}) {
    const std::string on = "/" + std::string(rowName(content));
    benchmark::RegisterBenchmark(("decodeRow" + on).c_str(), decodeOneRow<decodeRow>, content);
    benchmark::RegisterBenchmark(("decodeRowScalar" + on).c_str(), decodeOneRow<decodeRowScalar>,
                                 content);
    registerRatio({"decodeRowScalar / decodeRow" + on, "decodeRowScalar" + on, "decodeRow" + on, 0,
                   content == RowContent::kEan13 ? 0.0 : 5.0});
    benchmark::RegisterBenchmark(("decodeMatrixRow" + on).c_str(), decodeOneMatrixRow<true>,
                                 content);
    benchmark::RegisterBenchmark(("getMatrixRow+decodeRow" + on).c_str(), decodeOneMatrixRow<false>,
                                 content);
    registerRatio({"getMatrixRow+decodeRow / decodeMatrixRow" + on, "getMatrixRow+decodeRow" + on,
                   "decodeMatrixRow" + on, 0, 0});
  }
  return true;
}

const bool kRowDecodingBenchmarksRegistered = registerRowDecodingBenchmarks();

}  // namespace

}  // namespace bench
}  // namespace kelbar
