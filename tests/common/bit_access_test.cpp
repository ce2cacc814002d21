#include "common/bit_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kelbar {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ReverseBitRow, ReversesAnyLengthAndMovesValuesUnchanged) {
  const struct {
    Bytes in, out;
  } cases[] = {
      {{}, {}},
      {{7}, {7}},
      {{1, 0}, {0, 1}},
      {{1, 2, 3, 4, 255}, {255, 4, 3, 2, 1}},  // the middle element stays
      {{0, 0, 1, 1, 0, 9}, {9, 0, 1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    Bytes row = c.in;
    reverseBitRow(row.data(), static_cast<int32_t>(row.size()));
    EXPECT_EQ(row, c.out);
  }
}

TEST(ReverseBitRow, TouchesNothingOutsideTheLength) {
  Bytes buffer = {5, 1, 2, 3, 6};
  reverseBitRow(buffer.data() + 1, 3);
  EXPECT_EQ(buffer, (Bytes{5, 3, 2, 1, 6}));
}

TEST(GetMatrixRow, WidthBelowOneWritesNothing) {
  const int32_t bits[2] = {-1, -1};
  for (int32_t width : {0, -1, -40}) {
    Bytes row(4, 0xAA);
    getMatrixRow(bits, width, 0, row.data());
    EXPECT_EQ(row, Bytes(4, 0xAA));
  }
}

TEST(GetMatrixRow, WidthOneReadsBitZeroOfWordY) {
  const int32_t bits[3] = {0, static_cast<int32_t>(0xFFFFFFFEu), 1};
  Bytes row(2, 0xAA);
  getMatrixRow(bits, 1, 1, row.data());
  EXPECT_EQ(row, (Bytes{0, 0xAA}));
  getMatrixRow(bits, 1, 2, row.data());
  EXPECT_EQ(row, (Bytes{1, 0xAA}));
}

TEST(GetMatrixRow, Width33UsesTwoWordsPerRow) {
  // Row 1 starts at word 2; pixel 32 is bit 0 of word 3, pixel 31 the sign bit of word 2.
  const int32_t bits[4] = {0, 0, static_cast<int32_t>(0x80000005u), 0x7FFFFFFE};
  Bytes row(34, 0xAA);
  getMatrixRow(bits, 33, 1, row.data());
  Bytes expected(34, 0);
  expected[0] = 1;
  expected[2] = 1;
  expected[31] = 1;
  expected[32] = 0;  // bit 0 of 0x7FFFFFFE; the set bits above it lie beyond the width
  expected[33] = 0xAA;
  EXPECT_EQ(row, expected);
}

TEST(GetMatrixRow, AllOnesWordGivesExactlyOne) {
  const int32_t bits[1] = {-1};
  Bytes row(32, 7);
  getMatrixRow(bits, 32, 0, row.data());
  EXPECT_EQ(row, Bytes(32, 1));
}

TEST(GetMatrixColumn, HeightBelowOneWritesNothing) {
  const int32_t bits[1] = {-1};
  for (int32_t height : {0, -3}) {
    Bytes column(2, 0xAA);
    getMatrixColumn(bits, 32, height, 0, column.data());
    EXPECT_EQ(column, Bytes(2, 0xAA));
  }
}

TEST(GetMatrixColumn, ReadsTheSignBitAndStepsByRowWords) {
  // width 40: two words per row; column 31 is bit 31 of each row's first word,
  // column 33 bit 1 of the second.
  const int32_t bits[6] = {
      static_cast<int32_t>(0x80000000u),
      0,  // row 0
      0x7FFFFFFF,
      2,  // row 1
      -1,
      -1,  // row 2
  };
  Bytes column(4, 0xAA);
  getMatrixColumn(bits, 40, 3, 31, column.data());
  EXPECT_EQ(column, (Bytes{1, 0, 1, 0xAA}));
  getMatrixColumn(bits, 40, 3, 33, column.data());
  EXPECT_EQ(column, (Bytes{0, 1, 1, 0xAA}));
}

TEST(MatrixRowWords, RoundsUpWithoutOverflow) {
  EXPECT_EQ(matrixRowWords(1), 1);
  EXPECT_EQ(matrixRowWords(32), 1);
  EXPECT_EQ(matrixRowWords(33), 2);
  EXPECT_EQ(matrixRowWords(2147483647), 67108864);
}

}  // namespace
}  // namespace kelbar
