// The fast scan's own forms of the finder's steps against their definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "finder_frame.h"
#include "qrcode/cross_check.h"

namespace kelbar {
namespace {

using fixture::FinderFrame;

// Columns of random runs, short and long, in frames as short as one row and
// taller than the gathered rows, walked from every kind of start: every row,
// limits from 0 to beyond the runs, so that both ends of the column, each
// limit and the pixel-by-pixel fallback are reached.
TEST(GatheredColumnWalk, SameWalkAsPixelByPixel) {
  std::mt19937 random(3);
  int32_t accepted = 0, walks = 0;
  for (int32_t trial = 0; trial < 300; ++trial) {
    const int32_t height = 1 + static_cast<int32_t>(random() % (trial % 3 == 0 ? 20 : 120));
    FinderFrame frame(64, height);
    const int32_t longest = 1 + static_cast<int32_t>(random() % (trial % 4 == 0 ? 40 : 12));
    for (int32_t x = 0; x < 64; ++x) {
      bool black = random() & 1;
      for (int32_t y = 0; y < height;) {
        const int32_t run = 1 + static_cast<int32_t>(random() % longest);
        for (int32_t k = 0; k < run && y < height; ++k, ++y) frame.set(x, y, black);
        black = !black;
      }
    }
    for (int32_t column = 0; column < 64; column += 7) {
      for (int32_t start = 0; start < height; ++start) {
        const int32_t maxRun = static_cast<int32_t>(random() % (longest + 3));
        CrossCheck pixels = {}, gathered = {};
        const bool expected =
            crossCheckColumn(frame.bits(), frame.width(), height, column, start, maxRun, &pixels);
        ASSERT_EQ(crossCheckColumnGathered(frame.bits(), frame.width(), height, column, start,
                                           maxRun, &gathered),
                  expected)
            << "trial " << trial << " column " << column << " start " << start;
        ++walks;
        if (!expected) continue;
        ++accepted;
        for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(gathered.counts[k], pixels.counts[k]);
        EXPECT_EQ(gathered.end, pixels.end);
      }
    }
  }
  EXPECT_GT(accepted, walks / 50);
}

TEST(GatheredColumnWalk, StartsOutsideTheMatrixAreRejected) {
  const FinderFrame frame(40, 30);
  CrossCheck walk;
  for (const auto& at : {std::pair<int32_t, int32_t>{-1, 5}, {40, 5}, {5, -1}, {5, 30}}) {
    EXPECT_FALSE(crossCheckColumnGathered(frame.bits(), 40, 30, at.first, at.second, 5, &walk));
  }
}

}  // namespace
}  // namespace kelbar
