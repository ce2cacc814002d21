// Every worker over the fixed inputs, each output folded into a digest per worker
// and compared with the digest committed here. The same digests must come out on
// every ABI and from every instruction-set path of a worker.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "digest.h"
#include "golden_inputs.h"
#include "oned/run_pattern.h"
#include "oned/upc_ean_reader.h"
#include "qrcode/finder_pattern_finder.h"

namespace kelbar::golden {
namespace {

// Entries are matched to the computed digests by position; worker serves messages and the printed
// table, so an entry in the wrong place is compared with another worker's digest.
struct Golden {
  const char* worker;
  uint64_t digest;
};

// Regenerate only for a deliberate change of behaviour: the test prints the new values.
constexpr Golden kGolden[] = {
    {"reverseBitRow", 0x3ede0e5a5dac0f66ull},        {"getMatrixRow", 0xbcefcdb7bb56c430ull},
    {"getMatrixColumn", 0xf706163f1d50e09aull},      {"findFinderPatterns", 0xaa62cb6e632ef891ull},
    {"binarizeRow", 0x46e22dd10f06ef85ull},          {"binarizeEntireImage", 0xf603ed5245486a92ull},
    {"copyRotated", 0xb6f6548a0bbc4b81ull},          {"recordPattern", 0x372e8d250cd04ba1ull},
    {"patternMatchVariance", 0x9144e6e9e5339702ull}, {"decodeRow", 0x9636ac7edd2b2673ull},
};

uint64_t reverseDigest(const Inputs& in) {
  Digest d;
  // Each row is taken by value because reverseBitRow writes into the buffer it is given, and the
  // inputs must stay as they are for the other workers.
  for (std::vector<uint8_t> row : in.rows) {
    reverseBitRow(row.data(), static_cast<int32_t>(row.size()));
    d.bytes(row.data(), static_cast<int64_t>(row.size()));
  }
  return d.value();
}

uint64_t matrixRowDigest(const Inputs& in) {
  Digest d;
  for (const PackedMatrix& m : in.matrices) {
    std::vector<uint8_t> row(m.width);
    for (int32_t y = 0; y < m.height; ++y) {
      // 7 is neither white nor black, so a pixel the worker fails to write enters the digest as 7
      // and not as a leftover from the previous row.
      std::fill(row.begin(), row.end(), 7);
      getMatrixRow(m.words.data(), m.width, y, row.data());
      d.bytes(row.data(), m.width);
    }
  }
  return d.value();
}

uint64_t matrixColumnDigest(const Inputs& in) {
  Digest d;
  for (const PackedMatrix& m : in.matrices) {
    std::vector<uint8_t> column(m.height);
    for (int32_t x = 0; x < m.width; ++x) {
      std::fill(column.begin(), column.end(), 7);
      getMatrixColumn(m.words.data(), m.width, m.height, x, column.data());
      d.bytes(column.data(), m.height);
    }
  }
  return d.value();
}

// found: how many scans found three patterns, so the inputs are known to reach
// the whole of the scan.
uint64_t finderDigest(const Inputs& in, int& found) {
  Digest d;
  for (const PackedMatrix& m : in.matrices) {
    for (bool dense : {false, true}) {
      // The output is folded in after a failed scan too, so what the worker leaves there in that
      // case, the preset -1 or something else, is part of the digest.
      std::vector<float> output(12, -1.0f);
      const bool ok = findFinderPatterns(m.width, m.height, m.words.data(), dense, output.data());
      found += ok;
      d.byte(ok);
      d.floats(output.data(), kFinderResultFloats);
    }
  }
  return d.value();
}

uint64_t binarizeRowDigest(const Inputs& in) {
  Digest d;
  for (const LuminanceFrame& f : in.frames) {
    const uint8_t* pixels = f.pixels.data();
    std::vector<uint8_t> row(std::max(f.width, f.height));
    auto run = [&](int32_t width, int32_t offset, int32_t stride) {
      std::fill(row.begin(), row.end(), 7);
      binarizeRow(width, pixels, offset, stride, row.data());
      d.bytes(row.data(), width);
    };
    for (int32_t y = 0; y < f.height; y += 3) {
      run(f.width, y * f.width, 1);                 // a line
      run(f.width, y * f.width + f.width - 1, -1);  // the same line, mirrored
    }
    for (int32_t x = 0; x < f.width; x += 5) run(f.height, x, f.width);  // a column
    run(f.width / 2, 1, 2);                                              // every other sample
  }
  return d.value();
}

uint64_t binarizeImageDigest(const Inputs& in) {
  Digest d;
  for (const LuminanceFrame& f : in.frames) {
    // One byte per whole 8 x 8 block and one spare, which is hashed with the rest and so betrays a
    // write just past the blocks. A 7 x 5 frame has no whole block, and its scratch is the spare
    // byte alone.
    std::vector<uint8_t> scratch(static_cast<size_t>(f.width >> 3) * (f.height >> 3) + 1, 0xEE);
    std::vector<int32_t> matrix(static_cast<size_t>(matrixRowWords(f.width)) * f.height, -1);
    binarizeEntireImage(f.width, f.height, f.pixels.data(), scratch.data(), matrix.data());
    d.ints(matrix.data(), static_cast<int64_t>(matrix.size()));
    d.bytes(scratch.data(), static_cast<int64_t>(scratch.size()));
  }
  return d.value();
}

uint64_t copyDigest(const Inputs& in) {
  Digest d;
  for (const LuminanceFrame& f : in.frames) {
    const int32_t W = f.width, H = f.height;
    // Rectangles as left, top, columns, rows of the source.
    const int32_t rects[][4] = {
        {0, 0, W, H}, {1, 2, W / 2, H / 3}, {W / 3, H / 4, W - W / 3, 17 % H + 1}};
    for (const auto& r : rects) {
      const int32_t cols = r[2], rows = r[3];
      // Skips a rectangle that is empty or leaves the frame; W / 2, for one, is 0 in a frame one
      // pixel wide. None of the present frames loses one: the third rectangle of the 7 x 5 frame
      // is 5 columns by 3 rows at (2, 1).
      if (cols < 1 || rows < 1 || r[0] + cols > W || r[1] + rows > H) continue;
      std::vector<uint8_t> dest(static_cast<size_t>(cols) * rows);
      // Down the rows (pitch W) and up them (pitch -W), each column going right to left.
      std::fill(dest.begin(), dest.end(), 0xEE);
      // The offset is the rectangle's top right pixel. For a whole 3 x 2 plane it is 2, and the
      // reads go 2, 5, 1, 4, 0, 3; the second copy starts at the bottom right and goes 5, 2, 4, 1,
      // 3, 0.
      copyRotated(f.pixels.data(), dest.data(), r[1] * W + r[0] + cols - 1, W, rows, cols);
      d.bytes(dest.data(), static_cast<int64_t>(dest.size()));
      std::fill(dest.begin(), dest.end(), 0xEE);
      copyRotated(f.pixels.data(), dest.data(), (r[1] + rows - 1) * W + r[0] + cols - 1, -W, rows,
                  cols);
      d.bytes(dest.data(), static_cast<int64_t>(dest.size()));
    }
  }
  return d.value();
}

uint64_t recordDigest(const Inputs& in) {
  Digest d;
  for (const std::vector<uint8_t>& row : in.rows) {
    const int32_t n = static_cast<int32_t>(row.size());
    for (int32_t runCount : {1, 3, 4, 5, 6}) {
      // Starts at the edges and inside the row; for 300 pixels they are 0, 1, 100, 150, 295, 299
      // and 300, the last with nothing left to measure.
      for (int32_t first : {0, 1, n / 3, n / 2, n - 5, n - 1, n}) {
        std::vector<int32_t> counters(runCount, 99);
        d.byte(recordPattern(row.data(), first, n, counters.data(), runCount));
        d.ints(counters.data(), runCount);
      }
    }
  }
  return d.value();
}

uint64_t varianceDigest() {
  Digest d;
  const std::vector<std::vector<int32_t>> patterns = {
      {1, 1, 1},    {1, 1, 1, 1, 1}, {3, 2, 1, 1}, {1, 1, 2, 3},
      {1, 4, 1, 1}, {1, 1, 3, 1, 1}, {2, 2, 2, 1}};
  Lcg lcg(14);
  for (const std::vector<int32_t>& pattern : patterns) {
    const int32_t n = static_cast<int32_t>(pattern.size());
    for (int32_t scale : {1, 2, 3, 7, 40}) {
      std::vector<int32_t> counters(n);
      // Jitter runs from -(scale / 2) to scale + 1 - scale / 2, so at scale 7 a bar of 1 module
      // becomes 4 .. 12 pixels. One generator serves the whole table, hence a pattern inserted
      // early changes the counters of those after it.
      for (int32_t k = 0; k < n; ++k)
        counters[k] = std::max(0, pattern[k] * scale + lcg.below(scale + 2) - scale / 2);
      for (int32_t maxBarVariance : {0, 122, 179, 256, 1000}) {
        d.ints(&counters[0], n);
        d.word(static_cast<uint32_t>(
            patternMatchVariance(counters.data(), pattern.data(), n, maxBarVariance)));
      }
    }
  }
  return d.value();
}

// decoded: how many rows gave a symbol with every format wanted.
uint64_t decodeDigest(const Inputs& in, int& decoded) {
  Digest d;
  for (const std::vector<uint8_t>& original : in.rows) {
    for (int32_t formats : {kAllFormats, 1, 2, 4, 8, 0}) {
      for (bool tryReverse : {false, true}) {
        // A fresh copy for each call keeps anything decodeRow does to the row from reaching the
        // next setting.
        std::vector<uint8_t> row = original;
        std::vector<int32_t> output(kRowDecodeResultSize, -7);
        const bool ok = decodeRow(row.data(), static_cast<int32_t>(row.size()), formats, tryReverse,
                                  output.data());
        // Counted under one setting, so that a row adds at most one to the total that the test
        // compares with the number of symbol rows.
        decoded += ok && formats == kAllFormats && tryReverse;
        d.byte(ok);
        d.ints(output.data(), kRowDecodeResultSize);
      }
    }
  }
  return d.value();
}

TEST(GoldenTest, EveryWorkerGivesTheCommittedDigest) {
  const Inputs in = makeInputs();
  int found = 0, decoded = 0;
  const uint64_t digests[] = {
      reverseDigest(in),      matrixRowDigest(in),
      matrixColumnDigest(in), finderDigest(in, found),
      binarizeRowDigest(in),  binarizeImageDigest(in),
      copyDigest(in),         recordDigest(in),
      varianceDigest(),       decodeDigest(in, decoded),
  };
  std::printf("finder scans that found three patterns: %d; rows decoded: %d\n", found, decoded);
  // Three matrices carry three clean patterns each; six rows carry a symbol.
  EXPECT_GE(found, 3);
  // The row with flipped pixels is one of the six, so it has to decode as well unless a noise row
  // makes up the number.
  EXPECT_GE(decoded, 6);
  static_assert(sizeof digests / sizeof digests[0] == sizeof kGolden / sizeof kGolden[0]);
  Digest all;
  bool same = true;
  // A failed expectation does not stop the loop, so one run names each worker that differs, and
  // the full table follows in a form that can replace the entries of kGolden.
  for (size_t i = 0; i < sizeof kGolden / sizeof kGolden[0]; ++i) {
    EXPECT_EQ(digests[i], kGolden[i].digest) << kGolden[i].worker;
    same = same && digests[i] == kGolden[i].digest;
    all.word(static_cast<uint32_t>(digests[i]));
    all.word(static_cast<uint32_t>(digests[i] >> 32));
  }
  std::printf("golden digest of all ten workers: %016" PRIx64 "\n", all.value());
  if (!same) {
    for (size_t i = 0; i < sizeof kGolden / sizeof kGolden[0]; ++i) {
      std::printf("    {\"%s\", 0x%016" PRIx64 "ull},\n", kGolden[i].worker, digests[i]);
    }
  }
}

}  // namespace
}  // namespace kelbar::golden
