// The row binarizer with strides and offsets that put samples at the first and
// the last index an array can have, in both directions, and with rows long
// enough that the histogram's scores leave 32 bits. Only the samples it may
// read are accessible, and the row is exactly width bytes.
#include <algorithm>
#include <cstring>

#include "binarizer/binarizer.h"
#include "limit_cases.h"

namespace kelbar::testing {
namespace {

struct RowBinarizerCase {
  const char* name;
  int32_t width;
  int32_t offset;
  int32_t stride;
  Reach reach;
};

const std::vector<RowBinarizerCase> kCases = {
    // Three samples: index 0, the middle and the last index, either way round.
    {"stride1073741823", 3, 0, (kMaxInt - 1) / 2, Reach::kAllForms},
    {"strideMinus1073741823", 3, kMaxInt - 1, -((kMaxInt - 1) / 2), Reach::kAllForms},
    {"stride2147483646", 2, 0, kMaxInt - 1, Reach::kAllForms},
    {"strideMinus2147483646", 2, kMaxInt - 1, -(kMaxInt - 1), Reach::kAllForms},
    {"stride16777216", 64, 5, 1 << 24, Reach::kAllForms},
    {"stride33554432", 64, 0, 1 << 25, Reach::kAllForms},
    {"stride67108864", 32, 0, 1 << 26, Reach::kAllForms},
    {"stride134217728", 16, 0, 1 << 27, Reach::kAllForms},
    {"stride268435456", 8, 0, 1 << 28, Reach::kAllForms},
    {"stride536870912", 4, 0, 1 << 29, Reach::kAllForms},
    {"stride1073741824", 2, 1, 1 << 30, Reach::kAllForms},
    {"offset2147483646", 17, kMaxInt - 1, -1, Reach::kAllForms},
    {"offset2147483632", 17, kMaxInt - 15, -1, Reach::kAllForms},
    {"offset2147483600", 17, kMaxInt - 47, -1, Reach::kAllForms},
    {"offset2147483584", 65, kMaxInt - 63, -1, Reach::kAllForms},
    {"lastSamples", 17, kMaxInt - 17, 1, Reach::kAllForms},
    {"width16777217Stride127", 16777217, 0, 127, Reach::kAllForms},
};

int64_t sampleIndex(const RowBinarizerCase& c, int64_t k) { return c.offset + k * c.stride; }
int64_t luminancesLength(const RowBinarizerCase& c) {
  return std::max(sampleIndex(c, 0), sampleIndex(c, c.width - 1)) + 1;
}

class RowBinarizerLimits : public ::testing::TestWithParam<RowBinarizerCase> {};

// Each form must give what the binarizer gives for the same samples side by
// side from index 0 of a plain array.
TEST_P(RowBinarizerLimits, SameRowAsTheSamplesSideBySide) {
  const RowBinarizerCase& c = GetParam();
  ASSERT_GE(std::min(sampleIndex(c, 0), sampleIndex(c, c.width - 1)), 0);
  ASSERT_LE(luminancesLength(c), kMaxInt);
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(luminancesLength(c), 1) +
                          FencedArray::footprint(c.width, 1));

  FencedArray luminances(luminancesLength(c), 1, FencedArray::Fill::kPatterned);
  ASSERT_TRUE(luminances.reserved());
  std::vector<uint8_t> samples(static_cast<size_t>(c.width));
  if (c.width <= 64) {
    for (int64_t k = 0; k < c.width; ++k) luminances.open(sampleIndex(c, k), sampleIndex(c, k) + 1);
  } else {
    luminances.openAll();
  }
  for (int64_t k = 0; k < c.width; ++k) samples[k] = luminances.bytes()[sampleIndex(c, k)];
  std::vector<uint8_t> expected(samples.size());
  binarizeRow(c.width, samples.data(), 0, 1, expected.data());

  forEachForm(rowBinarizerForms(), c.reach, [&](const auto& form) {
    OpenArray row(c.width, 1);
    ASSERT_TRUE(row.reserved());
    std::memset(row.bytes(), 7, static_cast<size_t>(c.width));  // not a value the binarizer writes
    form.call({c.width, luminances, c.offset, c.stride, row});
    ASSERT_EQ(std::memcmp(row.bytes(), expected.data(), expected.size()), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, RowBinarizerLimits, ::testing::ValuesIn(kCases),
                         caseName<RowBinarizerCase>);

// Runs of 40 and of 200 seven samples long: buckets 5 and 25, whose valley is
// bucket 18 whatever the counts, so the black point is 144, and a pixel is
// black exactly where it is 40.
uint8_t twoLevels(int64_t q) { return (q / 7) % 2 == 0 ? 40 : 200; }

// 2^31 - 1 samples, walked backwards from the last index: histogram counts
// and scores far beyond 32 bits, and the last pixel at index 2^31 - 2.
TEST(RowBinarizerLimits, LongestRow) {
  constexpr int32_t kWidth = kMaxInt;
  KELBAR_SKIP_UNLESS_FITS(2 * FencedArray::footprint(kWidth, 1));
  static const Pattern levels(255, twoLevels);
  FencedArray luminances(kWidth, 1, FencedArray::Fill::kPatterned, levels);
  ASSERT_TRUE(luminances.reserved());
  luminances.openAll();
  const uint8_t* lum = luminances.bytes();
  const auto sample = [lum](int64_t k) { return lum[kMaxInt - 1 - k]; };

  forEachForm(rowBinarizerForms(), Reach::kFastKernels, [&](const auto& form) {
    OpenArray row(kWidth, 1);
    ASSERT_TRUE(row.reserved());
    form.call({kWidth, luminances, kMaxInt - 1, -1, row});
    const uint8_t* out = row.bytes();
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[kWidth - 1], 0);
    // The first and last 2^20 pixels, and the probed ones between.
    constexpr int64_t kEnds = int64_t{1} << 20;
    std::vector<int64_t> pixels = probes(kWidth - 2);
    for (int64_t k = 0; k < kEnds; ++k) {
      pixels.push_back(k);
      pixels.push_back(kWidth - 3 - k);
    }
    for (int64_t k : pixels) {
      ASSERT_EQ(out[k + 1], sample(k + 1) == 40 ? 1 : 0) << "pixel " << k + 1;
    }
  });
}

}  // namespace
}  // namespace kelbar::testing
