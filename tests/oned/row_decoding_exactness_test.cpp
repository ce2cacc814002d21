// The row decoding workers that measure whole runs at a time against their
// pixel-by-pixel definitions, on random rows of random lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "oned/guards_and_digits.h"
#include "oned/run_list.h"
#include "oned/run_pattern.h"
#include "oned/symbol_decoder.h"
#include "oned/upc_ean_pattern_table.h"
#include "oned/upc_ean_reader.h"
#include "upc_ean_row_generator.h"

namespace kelbar {
namespace {

int32_t below(std::mt19937& random, int32_t n) { return static_cast<int32_t>(random() % n); }

// The digits of a random symbol, the check digit left for the generator.
std::string randomDigits(std::mt19937& random, UpcEanSymbology symbology) {
  std::string digits;
  for (int32_t i = 0; i + 1 < upcEanDigitCount(symbology); ++i) {
    digits += static_cast<char>('0' + below(random, 10));
  }
  if (symbology == UpcEanSymbology::kUpcE) digits[0] = static_cast<char>('0' + below(random, 2));
  return digits;
}

// Symbols of every format at random scales and margins, some mirrored or with
// flipped pixels; bars of random widths, from hair-thin to longer than a
// 16-byte block; sparse specks; lengths from 0 up. Black pixels are any
// non-zero byte.
std::vector<uint8_t> randomRow(std::mt19937& random) {
  std::vector<uint8_t> row;
  const int32_t kind = below(random, 5);
  if (kind <= 1) {
    const auto symbology = static_cast<UpcEanSymbology>(below(random, 4));
    const std::string digits = randomDigits(random, symbology);
    UpcEanRowLayout layout;
    layout.moduleWidth = 1 + below(random, 5);
    layout.quietBefore = below(random, 40);
    layout.quietAfter = below(random, 40);
    layout.mirrored = random() & 1;
    row = drawUpcEanRow(symbology, digits, layout);
    if (kind == 1 && !row.empty()) {
      const int32_t length = static_cast<int32_t>(row.size());
      for (int32_t f = below(random, 4); f > 0; --f) row[below(random, length)] ^= 1;
    }
  } else if (kind == 2) {
    const int32_t length = below(random, 700);
    const int32_t widest = 1 + below(random, 40);
    bool black = random() & 1;
    while (static_cast<int32_t>(row.size()) < length) {
      row.insert(row.end(), 1 + below(random, widest), black ? 1 : 0);
      black = !black;
    }
  } else if (kind == 3) {
    row.resize(below(random, 700));
    for (uint8_t& v : row) v = below(random, 9) == 0 ? 1 : 0;
  } else {
    row.resize(below(random, 40));
    for (uint8_t& v : row) v = random() & 1;
  }
  for (uint8_t& v : row) {
    if (v != 0 && below(random, 4) == 0) v = static_cast<uint8_t>(1 + below(random, 255));
  }
  return row;
}

constexpr int32_t kSentinel = -777;

TEST(RowDecodingExactness, DecodeRowMatchesPixelDecoder) {
  int32_t found = 0;
  for (uint32_t seed = 1; seed <= 6000; ++seed) {
    std::mt19937 random(seed);
    const std::vector<uint8_t> original = randomRow(random);
    const int32_t formats = below(random, 16);
    const bool tryReverse = random() & 1;
    // Copies of the exact length, so that a read past the row shows under ASan.
    std::vector<uint8_t> fastRow = original;
    std::vector<uint8_t> scalarRow = original;
    std::vector<int32_t> fast(kRowDecodeResultSize, kSentinel);
    std::vector<int32_t> scalar(kRowDecodeResultSize, kSentinel);
    const int32_t width = static_cast<int32_t>(original.size());
    const bool fastFound = decodeRow(fastRow.data(), width, formats, tryReverse, fast.data());
    const bool scalarFound =
        decodeRowScalar(scalarRow.data(), width, formats, tryReverse, scalar.data());
    ASSERT_EQ(fastFound, scalarFound) << "seed " << seed;
    ASSERT_EQ(fast, scalar) << "seed " << seed;
    // The mirrored second pass leaves the row mirrored, the same way in both.
    ASSERT_EQ(fastRow, scalarRow) << "seed " << seed;
    found += scalarFound ? 1 : 0;
  }
  EXPECT_GT(found, 600);
}

// One pass of the decoder, fast form against its pixel definition, on the
// random rows scanned up to a random end: the same result and output, nothing
// written on a miss, and nothing read at or past the end (a copy cut there, of
// the exact length, scans the same, and ASan sees any read beyond it).
TEST(RowDecodingExactness, ScanRowForSymbolMatchesPixelScan) {
  int32_t found = 0;
  for (uint32_t seed = 1; seed <= 6000; ++seed) {
    std::mt19937 random(seed);
    const std::vector<uint8_t> original = randomRow(random);
    const int32_t formats = below(random, 16);
    const int32_t width = static_cast<int32_t>(original.size());
    const int32_t rowEnd = random() & 1 ? width : below(random, width + 1);
    const std::vector<uint8_t> cut(original.begin(), original.begin() + rowEnd);
    std::vector<int32_t> fast(kRowDecodeResultSize, kSentinel);
    std::vector<int32_t> scalar(kRowDecodeResultSize, kSentinel);
    std::vector<int32_t> fastCut(kRowDecodeResultSize, kSentinel);
    const bool scalarFound =
        scanRowForSymbolScalar(original.data(), rowEnd, formats, scalar.data());
    ASSERT_EQ(scanRowForSymbol(original.data(), rowEnd, formats, fast.data()), scalarFound)
        << "seed " << seed;
    ASSERT_EQ(fast, scalar) << "seed " << seed;
    ASSERT_EQ(scanRowForSymbol(cut.data(), rowEnd, formats, fastCut.data()), scalarFound)
        << "seed " << seed;
    ASSERT_EQ(fastCut, scalar) << "seed " << seed;
    if (!scalarFound) {
      ASSERT_EQ(scalar, std::vector<int32_t>(kRowDecodeResultSize, kSentinel)) << "seed " << seed;
    }
    found += scalarFound ? 1 : 0;
  }
  EXPECT_GT(found, 200);
}

// decodeRow and decodeRowScalar on one row: result, output and the row left
// behind alike.
void expectSameDecode(const std::vector<uint8_t>& original, int32_t formats, bool tryReverse,
                      const std::string& what) {
  std::vector<uint8_t> fastRow = original;
  std::vector<uint8_t> scalarRow = original;
  std::vector<int32_t> fast(kRowDecodeResultSize, kSentinel);
  std::vector<int32_t> scalar(kRowDecodeResultSize, kSentinel);
  const int32_t width = static_cast<int32_t>(original.size());
  ASSERT_EQ(decodeRow(fastRow.data(), width, formats, tryReverse, fast.data()),
            decodeRowScalar(scalarRow.data(), width, formats, tryReverse, scalar.data()))
      << what;
  ASSERT_EQ(fast, scalar) << what;
  ASSERT_EQ(fastRow, scalarRow) << what;
}

// A symbol among more runs than the run list holds: noise of narrow runs on
// both sides, so that the list's window ends before, inside or after the
// symbol, forwards and on the mirrored pass.
std::vector<uint8_t> symbolAmongManyRuns(std::mt19937& random, int32_t* symbolsDrawn) {
  std::vector<uint8_t> row;
  auto noise = [&](int32_t runs) {
    for (int32_t k = 0; k < runs; ++k) {
      row.insert(row.end(), 1 + below(random, 3), static_cast<uint8_t>(k & 1));
    }
  };
  noise(below(random, 2 * kRunListCapacity));
  row.insert(row.end(), below(random, 40), 0);
  const auto symbology = static_cast<UpcEanSymbology>(below(random, 4));
  const std::string digits = randomDigits(random, symbology);
  UpcEanRowLayout layout;
  layout.moduleWidth = 1 + below(random, 3);
  layout.quietBefore = 10;
  layout.quietAfter = 10;
  const std::vector<uint8_t> symbol = drawUpcEanRow(symbology, digits, layout);
  *symbolsDrawn += symbol.empty() ? 0 : 1;
  row.insert(row.end(), symbol.begin(), symbol.end());
  noise(below(random, 2 * kRunListCapacity));
  if (random() & 1) std::reverse(row.begin(), row.end());
  return row;
}

TEST(RowDecodingExactness, RowsOfMoreRunsThanTheListHolds) {
  int32_t drawn = 0, found = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    const std::vector<uint8_t> row = symbolAmongManyRuns(random, &drawn);
    expectSameDecode(row, kAllFormats, true, "seed " + std::to_string(seed));
    std::vector<uint8_t> copy = row;
    std::vector<int32_t> output(kRowDecodeResultSize);
    found += decodeRowScalar(copy.data(), static_cast<int32_t>(copy.size()), kAllFormats, true,
                             output.data());
  }
  EXPECT_GT(found, drawn / 2);
}

// Packs a BitRow into row y of a matrix of y + 1 rows, the bits of the other
// rows and those past the row's width random, the row's words last in the
// buffer so that a read past them shows under ASan.
std::vector<int32_t> packIntoMatrix(const std::vector<uint8_t>& row, int32_t y,
                                    std::mt19937& random) {
  const int32_t width = static_cast<int32_t>(row.size());
  const int32_t rowWords = matrixRowWords(width);
  std::vector<int32_t> words(static_cast<size_t>(rowWords) * (y + 1));
  for (int32_t& w : words) w = static_cast<int32_t>(random());
  int32_t* packed = words.data() + static_cast<size_t>(rowWords) * y;
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t bit = uint32_t{1} << (x & 31);
    uint32_t word = static_cast<uint32_t>(packed[x >> 5]);
    word = row[x] != 0 ? word | bit : word & ~bit;
    packed[x >> 5] = static_cast<int32_t>(word);
  }
  return words;
}

// decodeMatrixRow against getMatrixRow and decodeRow, on the random rows and
// on rows of more runs than the list holds.
TEST(RowDecodingExactness, MatrixRowsDecodeAsTheirUnpackedRows) {
  int32_t found = 0;
  for (uint32_t seed = 1; seed <= 4000; ++seed) {
    std::mt19937 random(seed);
    int32_t drawn = 0;
    const std::vector<uint8_t> row =
        seed % 20 == 0 ? symbolAmongManyRuns(random, &drawn) : randomRow(random);
    const int32_t width = static_cast<int32_t>(row.size());
    const int32_t y = below(random, 3);
    const int32_t formats = below(random, 16);
    const bool tryReverse = random() & 1;
    const std::vector<int32_t> matrix = packIntoMatrix(row, y, random);
    std::vector<uint8_t> unpacked(row.size());
    getMatrixRow(matrix.data(), width, y, unpacked.data());
    std::vector<int32_t> expected(kRowDecodeResultSize, kSentinel);
    std::vector<int32_t> actual(kRowDecodeResultSize, kSentinel);
    const bool expectedFound =
        decodeRow(unpacked.data(), width, formats, tryReverse, expected.data());
    ASSERT_EQ(decodeMatrixRow(matrix.data(), width, y, formats, tryReverse, actual.data()),
              expectedFound)
        << "seed " << seed;
    ASSERT_EQ(actual, expected) << "seed " << seed;
    found += expectedFound ? 1 : 0;
  }
  EXPECT_GT(found, 400);
  // Widths below one read nothing and find nothing.
  std::vector<int32_t> output(kRowDecodeResultSize, kSentinel);
  for (const int32_t width : {0, -1, INT32_MIN}) {
    EXPECT_FALSE(decodeMatrixRow(nullptr, width, 0, kAllFormats, true, output.data()));
  }
  EXPECT_EQ(output, std::vector<int32_t>(kRowDecodeResultSize, kSentinel));
}

TEST(RowDecodingExactness, PrimitivesMatchPixelDefinitions) {
  const int32_t guards[3][2] = {{kOuterGuard, kOuterGuardLength},
                                {kMiddleGuard, kMiddleGuardLength},
                                {kUpcEEndGuard, kUpcEEndGuardLength}};
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    std::mt19937 random(seed);
    const std::vector<uint8_t> row = randomRow(random);
    const int32_t width = static_cast<int32_t>(row.size());
    for (int32_t trial = 0; trial < 8; ++trial) {
      const int32_t first = below(random, width + 3) - 1;

      const int32_t runCount = 1 + below(random, 8);
      std::vector<int32_t> fastCounters(runCount, kSentinel);
      std::vector<int32_t> scalarCounters(runCount, kSentinel);
      ASSERT_EQ(recordPattern(row.data(), first, width, fastCounters.data(), runCount),
                recordPatternScalar(row.data(), first, width, scalarCounters.data(), runCount))
          << "seed " << seed << " first " << first;
      ASSERT_EQ(fastCounters, scalarCounters) << "seed " << seed << " first " << first;

      const int32_t* guard = guards[below(random, 3)];
      const bool whiteFirst = random() & 1;
      int32_t fastRange[2] = {kSentinel, kSentinel};
      int32_t scalarRange[2] = {kSentinel, kSentinel};
      ASSERT_EQ(locateGuard(row.data(), width, first, whiteFirst, upcEanPatternTable + guard[0],
                            guard[1], fastRange),
                locateGuardScalar(row.data(), width, first, whiteFirst,
                                  upcEanPatternTable + guard[0], guard[1], scalarRange))
          << "seed " << seed << " first " << first;
      ASSERT_EQ(fastRange[0], scalarRange[0]) << "seed " << seed;
      ASSERT_EQ(fastRange[1], scalarRange[1]) << "seed " << seed;

      if (first < 0) continue;
      const int32_t patternCount = random() & 1 ? kSetADigitPatternCount : kAllDigitPatternCount;
      fastRange[0] = fastRange[1] = scalarRange[0] = scalarRange[1] = kSentinel;
      ASSERT_EQ(matchDigit(row.data(), width, first, patternCount, fastRange),
                matchDigitScalar(row.data(), width, first, patternCount, scalarRange))
          << "seed " << seed << " first " << first;
      ASSERT_EQ(fastRange[0], scalarRange[0]) << "seed " << seed;
      ASSERT_EQ(fastRange[1], scalarRange[1]) << "seed " << seed;

      const int32_t formats[3] = {kFormatEan13, kFormatEan8, kFormatUpcE};
      const int32_t format = formats[below(random, 3)];
      std::vector<char16_t> fastDigits(kMaxSymbolDigits, u'?');
      std::vector<char16_t> scalarDigits(kMaxSymbolDigits, u'?');
      ASSERT_EQ(decodeSymbol(row.data(), width, format, first, fastDigits.data()),
                decodeSymbolScalar(row.data(), width, format, first, scalarDigits.data()))
          << "seed " << seed << " first " << first;
      ASSERT_EQ(fastDigits, scalarDigits) << "seed " << seed << " first " << first;
    }
  }
}

// Runs from the first pixel, the first of them black unless whiteFirst, ended
// by one pixel of the other colour.
std::vector<uint8_t> drawRuns(const std::vector<int32_t>& runs, bool whiteFirst = false) {
  std::vector<uint8_t> row;
  uint8_t colour = whiteFirst ? 0 : 1;
  for (int32_t run : runs) {
    row.insert(row.end(), run, colour);
    colour ^= 1;
  }
  row.push_back(colour);
  return row;
}

// Windows in which a run deviates from its width by exactly the limit, which
// still passes: among the set-A patterns, runs 20, 32, 20, 11 are digit 1 (2, 2, 2, 1 modules;
// the 32 is 0.7 of a module over), 120, 82, 11, 43 digit 0 (3, 2, 1, 1; the 11 is
// 0.7 of a module under), and 18, 55, 52, 94, 45, 95 the UPC-E end guard.
TEST(RowDecodingExactness, RunsExactlyAtTheSingleRunLimit) {
  int32_t range[2];
  for (const auto& [runs, digit] :
       {std::pair<std::vector<int32_t>, int32_t>{{20, 32, 20, 11}, 1}, {{120, 82, 11, 43}, 0}}) {
    const std::vector<uint8_t> row = drawRuns(runs);
    const int32_t width = static_cast<int32_t>(row.size());
    EXPECT_EQ(matchDigit(row.data(), width, 0, kSetADigitPatternCount, range), digit);
    EXPECT_EQ(matchDigitScalar(row.data(), width, 0, kSetADigitPatternCount, range), digit);
  }

  const std::vector<uint8_t> guard = drawRuns({18, 55, 52, 94, 45, 95}, true);
  const int32_t guardWidth = static_cast<int32_t>(guard.size());
  EXPECT_TRUE(locateGuard(guard.data(), guardWidth, 0, true, upcEanPatternTable + kUpcEEndGuard,
                          kUpcEEndGuardLength, range));
  EXPECT_TRUE(locateGuardScalar(guard.data(), guardWidth, 0, true,
                                upcEanPatternTable + kUpcEEndGuard, kUpcEEndGuardLength, range));
}

// Digits of millions of pixels, on both sides of 2^22 pixels in all, where
// the digit screen leaves its 32-bit lanes.
TEST(RowDecodingExactness, DigitsOfMillionsOfPixels) {
  const int32_t m = 599186;  // 7 m = 2^22 - 2
  for (const std::vector<int32_t>& runs : {std::vector<int32_t>{3 * m, 2 * m, m, m + 1},
                                           {3 * m, 2 * m, m, m + 2},
                                           {3 * m + 5, 2 * m - 300000, m + 200000, m + 100000},
                                           {m, m, 2 * m, 3 * m + 9}}) {
    const std::vector<uint8_t> row = drawRuns(runs);
    const int32_t width = static_cast<int32_t>(row.size());
    int32_t fastRange[2] = {kSentinel, kSentinel};
    int32_t scalarRange[2] = {kSentinel, kSentinel};
    const int32_t digit =
        matchDigitScalar(row.data(), width, 0, kAllDigitPatternCount, scalarRange);
    EXPECT_EQ(matchDigit(row.data(), width, 0, kAllDigitPatternCount, fastRange), digit);
    EXPECT_EQ(fastRange[1], scalarRange[1]);
    EXPECT_GE(digit, 0);
  }
}

// Every window of short runs: four runs of 1 to 12 pixels as a digit, three of
// 1 to 16 as the start guard.
TEST(RowDecodingExactness, ShortRunsAsDigitsAndGuards) {
  for (int32_t a = 1; a <= 12; ++a) {
    for (int32_t b = 1; b <= 12; ++b) {
      for (int32_t c = 1; c <= 12; ++c) {
        for (int32_t d = 1; d <= 12; ++d) {
          const std::vector<uint8_t> row = drawRuns({a, b, c, d});
          const int32_t width = static_cast<int32_t>(row.size());
          int32_t fastRange[2] = {kSentinel, kSentinel};
          int32_t scalarRange[2] = {kSentinel, kSentinel};
          ASSERT_EQ(matchDigit(row.data(), width, 0, kAllDigitPatternCount, fastRange),
                    matchDigitScalar(row.data(), width, 0, kAllDigitPatternCount, scalarRange))
              << a << " " << b << " " << c << " " << d;
          ASSERT_EQ(fastRange[1], scalarRange[1]);
        }
      }
    }
  }
  for (int32_t a = 1; a <= 16; ++a) {
    for (int32_t b = 1; b <= 16; ++b) {
      for (int32_t c = 1; c <= 16; ++c) {
        const std::vector<uint8_t> row = drawRuns({a, b, c});
        const int32_t width = static_cast<int32_t>(row.size());
        int32_t fastRange[2] = {kSentinel, kSentinel};
        int32_t scalarRange[2] = {kSentinel, kSentinel};
        ASSERT_EQ(locateGuard(row.data(), width, 0, false, upcEanPatternTable + kOuterGuard,
                              kOuterGuardLength, fastRange),
                  locateGuardScalar(row.data(), width, 0, false, upcEanPatternTable + kOuterGuard,
                                    kOuterGuardLength, scalarRange))
            << a << " " << b << " " << c;
        ASSERT_EQ(fastRange[1], scalarRange[1]);
      }
    }
  }
}

}  // namespace
}  // namespace kelbar
