// The multi-format row decoder on 640-pixel rows, from its list of runs against
// its pixel-by-pixel definition: a row holding an EAN-13 symbol, a row of a
// camera frame without a symbol, and a row of random bars; and the same rows
// packed in a matrix, decoded from the words against getMatrixRow and
// decodeRow.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "oned/upc_ean_reader.h"
#include "ratios.h"
#include "rows.h"

namespace kelbar {
namespace bench {

namespace {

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

// Scalar / fast at least 5 on random bars and 3 on the blank row.
double goalOf(RowContent content) {
  switch (content) {
    case RowContent::kEan13: return 0;
    case RowContent::kNoSymbol: return 3;
    case RowContent::kRandomBars: return 5;
  }
  return 0;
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
  for (const RowContent content : kRowContents) {
    const std::string on = "/" + std::string(rowName(content));
    benchmark::RegisterBenchmark(("decodeRow" + on).c_str(), decodeOneRow<decodeRow>, content);
    benchmark::RegisterBenchmark(("decodeRowScalar" + on).c_str(), decodeOneRow<decodeRowScalar>,
                                 content);
    registerRatio({"decodeRowScalar / decodeRow" + on, "decodeRowScalar" + on, "decodeRow" + on, 0,
                   goalOf(content)});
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
