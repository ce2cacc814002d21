#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "binarizer/binarizer.h"

namespace kelbar {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CopyRotated, TurnsTheTwoByThreeExample) {
  // Rows a b c / d e f give the output rows c f / b e / a d.
  const Bytes source = {'a', 'b', 'c', 'd', 'e', 'f'};
  Bytes dest(6 + 2, '#');
  copyRotated(source.data(), dest.data(), 2, 3, 2, 3);
  EXPECT_EQ(dest, (Bytes{'c', 'f', 'b', 'e', 'a', 'd', '#', '#'}));
}

TEST(CopyRotated, TurnsAWholePlaneCounterClockwise) {
  // A 5-wide, 3-high plane with bytes above 127, which must arrive unchanged.
  constexpr int32_t kW = 5, kH = 3;
  Bytes plane(kW * kH);
  for (int32_t p = 0; p < kW * kH; ++p) plane[p] = static_cast<uint8_t>(250 - 17 * p);
  Bytes dest(kW * kH + 1, 0x11);
  copyRotated(plane.data(), dest.data(), kW - 1, kW, kH, kW);
  // Output row i is plane column W - 1 - i read downwards.
  for (int32_t i = 0; i < kW; ++i) {
    for (int32_t j = 0; j < kH; ++j) {
      EXPECT_EQ(dest[i * kH + j], plane[j * kW + (kW - 1 - i)]) << "row " << i << " col " << j;
    }
  }
  EXPECT_EQ(dest[0], 250 - 17 * 4);
  EXPECT_EQ(dest[kW * kH], 0x11);
}

TEST(CopyRotated, NegativePitchWalksUpTheSource) {
  // Starting at the bottom-right of a b c / d e f and stepping up a row per pixel.
  const Bytes source = {'a', 'b', 'c', 'd', 'e', 'f'};
  Bytes dest(6, '#');
  copyRotated(source.data(), dest.data(), 5, -3, 2, 3);
  EXPECT_EQ(dest, (Bytes{'f', 'c', 'e', 'b', 'd', 'a'}));
}

TEST(CopyRotated, SizesBelowOneWriteNothingAndOneByOneCopiesTheOffsetSample) {
  const Bytes source = {1, 2, 3, 4};
  for (const auto& size : {std::pair<int32_t, int32_t>{0, 3}, {3, 0}, {-1, 2}, {2, -5}}) {
    Bytes dest(4, '#');
    copyRotated(source.data(), dest.data(), 3, 1, size.first, size.second);
    EXPECT_EQ(dest, Bytes(4, '#'));
  }
  Bytes dest(2, '#');
  copyRotated(source.data(), dest.data(), 2, 1000, 1, 1);
  EXPECT_EQ(dest, (Bytes{3, '#'}));
}

}  // namespace
}  // namespace kelbar
