#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "binarizer/binarizer.h"

namespace kelbar {
namespace {

using Bytes = std::vector<uint8_t>;

// Binarizes `samples` with offset 0 and stride 1 into a row with one guard byte.
Bytes binarizeSamples(const Bytes& samples) {
  Bytes row(samples.size() + 1, 0xEE);
  binarizeRow(static_cast<int32_t>(samples.size()), samples.data(), 0, 1, row.data());
  EXPECT_EQ(row.back(), 0xEE) << "byte beyond the row written";
  row.pop_back();
  return row;
}

TEST(BinarizeRow, WorkedExamples) {
  const struct {
    const char* what;
    Bytes samples, row;
    // clang-format off
  } cases[] = {
      {"width 1", {0}, {0}},
      {"width 2", {0, 255}, {0, 0}},
      {"width 3, only the middle can be black", {100, 0, 100}, {0, 1, 0}},
      {"constant, peaks together", {5, 5, 5, 5}, {0, 0, 0, 0}},
      {"constant bright", Bytes(6, 255), Bytes(6, 0)},
      {"two bars", {200, 200, 20, 20, 200, 200, 20, 20, 200, 200, 200, 200},
       {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
      {"peaks two buckets apart", {80, 96, 80, 96, 80}, {0, 0, 0, 0, 0}},
      {"peaks three buckets apart", {80, 104, 80, 104, 80}, {0, 0, 1, 0, 0}},
      // Without a black point only dips of -3 or less are black: -3 >> 1 is -2.
      {"close peaks, -3 halves to -2", {10, 4, 9}, {0, 1, 0}},
      {"close peaks, -2 halves to -1", {10, 4, 8}, {0, 0, 0}},
      {"tallest tie takes the lower bucket", {118, 186, 191, 255, 116}, {0, 0, 1, 0, 0}},
      {"second peak tie takes the lower bucket", {131, 134, 51, 48, 88, 94, 91},
       {0, 0, 1, 1, 0, 0, 0}},
      {"valley tie takes the higher bucket", {248, 229, 244, 231, 252, 242, 250, 248},
       {0, 1, 0, 1, 0, 1, 0, 0}},
      {"valley tie, black point 16", {0, 30, 20, 30, 0, 18, 30, 0, 30},
       {0, 0, 1, 0, 1, 0, 0, 1, 0}},
      // Read as signed, 0xFF and 0xF0 would be the darkest samples.
      {"bytes above 127 are bright", {0xFF, 0xFF, 0x10, 0xF0, 0x10, 0xFF, 0xFF},
       {0, 0, 1, 0, 1, 0, 0}},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(binarizeSamples(c.samples), c.row) << c.what;
  }
}

TEST(BinarizeRow, ReadsOnlyTheStridedSamples) {
  // Samples 200 200 20 20 200 200 200 at odd indices, 9 everywhere else.
  const Bytes luminances = {9, 200, 9, 200, 9, 20, 9, 20, 9, 200, 9, 200, 9, 200, 9};
  Bytes row(8, 0xEE);
  binarizeRow(7, luminances.data(), 1, 2, row.data());
  EXPECT_EQ(row, (Bytes{0, 0, 1, 1, 0, 0, 0, 0xEE}));

  // A negative stride reads the same samples backwards and gives the mirrored row.
  row.assign(8, 0xEE);
  binarizeRow(7, luminances.data(), 13, -2, row.data());
  EXPECT_EQ(row, (Bytes{0, 0, 0, 1, 1, 0, 0, 0xEE}));
}

TEST(BinarizeRow, WidthBelowOneWritesNothing) {
  const Bytes luminances = {1, 2, 3};
  for (int32_t width : {0, -1, -7}) {
    Bytes row(3, 0xEE);
    binarizeRow(width, luminances.data(), 1, 1, row.data());
    EXPECT_EQ(row, Bytes(3, 0xEE)) << "width " << width;
  }
}

TEST(BinarizeRow, ScoresOfVeryLongRowsDoNotOverflow) {
  // 2.3 million samples in each of buckets 0 and 31: the second-peak score
  // (count x 31^2) and the valley score (21^2 x 10 x tallestCount) both pass
  // 2^31. The nearly empty buckets between favour 21, so the black point is 168;
  // the middles of runs of 160, 168 and 176 show it: only 160 is below.
  constexpr size_t kRun = 2300000;
  Bytes samples(kRun, 0);
  samples.insert(samples.end(), kRun, 255);
  const Bytes probes = {160, 160, 160, 255, 168, 168, 168, 255, 176, 176, 176, 255};
  samples.insert(samples.end(), probes.begin(), probes.end());

  const Bytes row = binarizeSamples(samples);
  const size_t probe = 2 * kRun;
  EXPECT_EQ(row[probe + 1], 1);
  EXPECT_EQ(row[probe + 5], 0);
  EXPECT_EQ(row[probe + 9], 0);
  EXPECT_EQ(row[kRun / 2], 1);         // inside the run of zeros
  EXPECT_EQ(row[kRun + kRun / 2], 0);  // inside the run of 255
}

}  // namespace
}  // namespace kelbar
