// Row reversal and matrix row and column reads where lengths, rows, columns
// and words per row reach the ends of 32 bits. A matrix is accessible only in
// the words a read may touch; rows and columns are exactly as long as they
// must be, and start out holding 7, which no read writes.
#include <algorithm>
#include <cstring>

#include "common/bit_matrix.h"
#include "limit_cases.h"

namespace kelbar::testing {
namespace {

std::vector<int64_t> allIndices(int64_t n) {
  std::vector<int64_t> out(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) out[i] = i;
  return out;
}

// Unsigned, so that shifting a word with its top bit set brings in zeros.
uint32_t wordAt(const FencedArray& bits, int64_t index) {
  return static_cast<uint32_t>(bits.ints()[index]);
}

struct ReverseCase {
  const char* name;
  int32_t length;
  Reach reach;
};

// The odd lengths have a middle element that is its own mirror, for 16777217 the one at 8388608.
// The greatest length passes a different reach from the rest.
const std::vector<ReverseCase> kReverseCases = {
    {"length2147483647", kMaxInt, Reach::kFastKernels},
    {"length16777216", 1 << 24, Reach::kAllForms},
    {"length16777217", (1 << 24) + 1, Reach::kAllForms},
    {"length33554431", (1 << 25) - 1, Reach::kAllForms},
};

class ReverseLimits : public ::testing::TestWithParam<ReverseCase> {};

// Always 1 to 255, never 0, so a marker cannot be mistaken for the zeros around it: marker(0) is 1
// and marker(1) is 158 + 1 = 159. The product is computed in 64 bits and does not overflow for
// positions below 2^31.
uint8_t marker(int64_t p) { return static_cast<uint8_t>(1 + ((p * 2654435761u) >> 24) % 255); }

// Non-zero markers at the probed positions, zeros between: after the call
// each marker stands mirrored, and the mirrors of the zeros are zeros.
TEST_P(ReverseLimits, MirrorsEveryElement) {
  const ReverseCase& c = GetParam();
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(c.length, 1));
  const std::vector<int64_t> marked = probes(c.length);
  forEachForm(reverseForms(), c.reach, [&](const auto& form) {
    // Reversal works in place, so each form gets a new array; a second reversal of the same one
    // would undo the first. The zeros expected below also depend on the array starting out
    // cleared.
    OpenArray bits(c.length, 1);
    ASSERT_TRUE(bits.reserved());
    for (int64_t p : marked) bits.bytes()[p] = marker(p);
    form.call({bits});
    for (int64_t p : marked) {
      // For the greatest length, position 0 is mirrored at 2147483646.
      const int64_t mirror = c.length - 1 - p;
      ASSERT_EQ(bits.bytes()[mirror], marker(p)) << "element " << mirror;
      // The binary search needs the probed positions in ascending order.
      const bool mirrorMarked = std::binary_search(marked.begin(), marked.end(), mirror);
      // Position p now holds what its mirror held before: that position's marker if it was probed
      // as well, otherwise zero.
      ASSERT_EQ(bits.bytes()[p], mirrorMarked ? marker(mirror) : 0) << "element " << p;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, ReverseLimits, ::testing::ValuesIn(kReverseCases),
                         caseName<ReverseCase>);

// There is no height here; the test takes y as the last row and sizes the matrix to y + 1 rows.
struct MatrixRowCase {
  const char* name;
  int32_t width;
  int32_t y;
  Reach reach;
};

// Each matrix must stay within 2^31 - 1 words. At width 33 and y = 1073741822 that is 1073741823 *
// 2 = 2147483646 words, and a further row would not fit.
const std::vector<MatrixRowCase> kMatrixRowCases = {
    // The last row of the longest matrix, one word a row.
    {"y2147483646", 1, kMaxInt - 1, Reach::kAllForms},
    {"y2147483632", 1, kMaxInt - 15, Reach::kAllForms},
    {"y2147483600", 1, kMaxInt - 47, Reach::kAllForms},
    {"y2147483584", 1, kMaxInt - 63, Reach::kAllForms},
    {"y1073741824", 1, 1 << 30, Reach::kAllForms},
    {"y536870910", 1, (1 << 29) - 2, Reach::kAllForms},
    {"y134217728", 1, 1 << 27, Reach::kAllForms},
    // Two words a row, the row ending at the last word.
    {"width33Y1073741822", 33, (kMaxInt - 1) / 2 - 1, Reach::kAllForms},
    {"width16777217Y4094", (1 << 24) + 1, 4094, Reach::kAllForms},
    {"width33554432Y63", 1 << 25, 63, Reach::kAllForms},
};

class MatrixRowLimits : public ::testing::TestWithParam<MatrixRowCase> {};

TEST_P(MatrixRowLimits, UnpacksTheRow) {
  const MatrixRowCase& c = GetParam();
  const int64_t rowWords = matrixRowWords(c.width);
  const int64_t words = (int64_t{c.y} + 1) * rowWords;
  ASSERT_LE(words, kMaxInt);
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(words, 4) + FencedArray::footprint(c.width, 1));
  FencedArray bits(words, 4, FencedArray::Fill::kPatterned);
  ASSERT_TRUE(bits.reserved());
  // Opens the last row only. For width 33 these are words 2147483644 and 2147483645, the end being
  // exclusive, so a wrong row offset hits closed memory.
  bits.open(c.y * rowWords, words);
  const int64_t first = c.y * rowWords;
  // The matrix is only read, so one serves all forms, while the output row is made anew for each.
  forEachForm(matrixRowForms(), c.reach, [&](const auto& form) {
    OpenArray row(c.width, 1);
    ASSERT_TRUE(row.reserved());
    std::memset(row.bytes(), 7, static_cast<size_t>(c.width));
    form.call({bits, c.width, c.y, row});
    // Up to 2^20 pixels are compared one by one; wider rows are checked at the probed positions
    // only.
    for (int64_t k : c.width <= (1 << 20) ? allIndices(c.width) : probes(c.width)) {
      // Pixels run from the lowest bit up: pixel 37 is bit 5 of the row's second word.
      const uint32_t bit = (wordAt(bits, first + k / 32) >> (k % 32)) & 1u;
      ASSERT_EQ(row.bytes()[k], bit) << "pixel " << k;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, MatrixRowLimits, ::testing::ValuesIn(kMatrixRowCases),
                         caseName<MatrixRowCase>);

struct MatrixColumnCase {
  const char* name;
  int32_t width;
  int32_t height;
  int32_t x;
  Reach reach;
};

// The heights are at the limit for their widths: 2^26 words a row times 31 rows is 2080374784
// words, and a 32nd row would reach 2^31. At 2^25 words a row the same holds for 63 rows.
const std::vector<MatrixColumnCase> kMatrixColumnCases = {
    // 2^26 words a row: the last column's word is the matrix's last word.
    {"width2147483647X2147483646", kMaxInt, 31, kMaxInt - 1, Reach::kAllForms},
    {"width2147483647X2147483632", kMaxInt, 31, kMaxInt - 15, Reach::kAllForms},
    {"width2147483647X2147483600", kMaxInt, 31, kMaxInt - 47, Reach::kAllForms},
    {"width2147483647X2147483584", kMaxInt, 31, kMaxInt - 63, Reach::kAllForms},
    {"width2147483647X0", kMaxInt, 31, 0, Reach::kAllForms},
    {"width1073741824X1073741823", 1 << 30, 63, (1 << 30) - 1, Reach::kAllForms},
    {"width1073741824Height15", 1 << 30, 15, (1 << 30) - 1, Reach::kAllForms},
    {"height67108864", 32, 1 << 26, 31, Reach::kAllForms},
    {"height16777217", 17, (1 << 24) + 1, 16, Reach::kAllForms},
};

class MatrixColumnLimits : public ::testing::TestWithParam<MatrixColumnCase> {};

TEST_P(MatrixColumnLimits, UnpacksTheColumn) {
  const MatrixColumnCase& c = GetParam();
  const int64_t rowWords = matrixRowWords(c.width);
  const int64_t words = rowWords * c.height;
  // For x = 2147483646 this is word 67108863, the last of its row, and the pixel is bit 30 in it.
  const int64_t word = c.x / 32;
  ASSERT_LE(words, kMaxInt);
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(words, 4) + FencedArray::footprint(c.height, 1));
  FencedArray bits(words, 4, FencedArray::Fill::kPatterned);
  ASSERT_TRUE(bits.reserved());
  // With few rows, just the one word per row that holds the column is opened, so reading a
  // neighbouring word faults.
  if (c.height <= 64) {
    for (int64_t i = 0; i < c.height; ++i) bits.open(i * rowWords + word, i * rowWords + word + 1);
  } else {
    // The tall cases have one word a row, so the single span from first to last row contains no
    // word that the column does not need.
    bits.open(word, (c.height - 1) * rowWords + word + 1);
  }
  forEachForm(matrixColumnForms(), c.reach, [&](const auto& form) {
    OpenArray column(c.height, 1);
    ASSERT_TRUE(column.reserved());
    std::memset(column.bytes(), 7, static_cast<size_t>(c.height));
    form.call({bits, c.width, c.height, c.x, column});
    for (int64_t i : c.height <= (1 << 20) ? allIndices(c.height) : probes(c.height)) {
      // The index is formed in 64 bits: row 30 of the widest matrix reads word 30 * 67108864 +
      // 67108863 = 2080374783, its last.
      const uint32_t bit = (wordAt(bits, i * rowWords + word) >> (c.x % 32)) & 1u;
      ASSERT_EQ(column.bytes()[i], bit) << "row " << i;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, MatrixColumnLimits, ::testing::ValuesIn(kMatrixColumnCases),
                         caseName<MatrixColumnCase>);

}  // namespace
}  // namespace kelbar::testing
