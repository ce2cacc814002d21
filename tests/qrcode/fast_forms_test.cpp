// The fast scan's own forms of the finder's steps against their definitions:
// the column walk from gathered pixels, and the positions of colour changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "finder_frame.h"
#include "qrcode/colour_changes.h"
#include "qrcode/cross_check.h"
#include "qrcode/finder_pattern_finder.h"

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

// Rows as dense as rows get, a change at every pixel, and rows of repeated
// finder-like runs that hand window after window to the cross-check, at widths
// about the scan's chunks of 512 pixels: the fast scan holds to the pixel walk
// (and, under AddressSanitizer, to its buffers).
TEST(ChangeRowScan, DenseRowsAcrossChunks) {
  const int32_t period[] = {1, 0, 1, 1, 1, 0, 1, 0};  // runs 1, 1, 3, 1, 1, 1 across rows
  int32_t found = 0;
  for (const int32_t width : {31, 33, 511, 512, 513, 543, 544, 545, 1023, 1024, 1025, 1057, 1600}) {
    for (int32_t kind = 0; kind < 3; ++kind) {
      FinderFrame frame(width, 40);
      std::mt19937 random(static_cast<uint32_t>(width * 3 + kind));
      for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          const bool black = kind == 0   ? ((x + y) & 1) != 0
                             : kind == 1 ? period[(x + y / 8) % 8] != 0
                                         : (random() & 1) != 0;
          frame.set(x, y, black);
        }
      }
      for (const bool dense : {false, true}) {
        float fast[12], scalar[12];
        for (int32_t i = 0; i < 12; ++i) fast[i] = scalar[i] = -1.0f;
        const bool fastFound = findFinderPatterns(width, 40, frame.bits(), dense, fast);
        ASSERT_EQ(fastFound, findFinderPatternsScalar(width, 40, frame.bits(), dense, scalar))
            << "width " << width << " kind " << kind;
        for (int32_t i = 0; i < 12; ++i) ASSERT_EQ(fast[i], scalar[i]) << i;
        found += fastFound ? 1 : 0;
      }
    }
  }
  EXPECT_GT(found, 0);
}

// Random words of every density: the same positions as a count of trailing
// zeros per change, and nothing written before the output or past the slack.
TEST(ColourChanges, PositionsAsTheDefinition) {
  std::mt19937 random(11);
  constexpr int32_t kGuard = -7;
  for (int32_t trial = 0; trial < 20000; ++trial) {
    uint32_t changes = static_cast<uint32_t>(random());
    if (trial % 4 == 1)
      changes &= static_cast<uint32_t>(random()) & static_cast<uint32_t>(random());
    if (trial % 4 == 2) changes = 1u << (random() % 32);
    if (trial % 4 == 3) changes = trial % 8 == 3 ? 0u : ~0u;
    const int32_t base = 32 * static_cast<int32_t>(random() % 67108864);
    std::vector<int32_t> expected(48, kGuard), written(48, kGuard);
    const int32_t* expectedEnd = appendChangePositionsScalar(changes, base, expected.data() + 4);
    const int32_t* end = appendChangePositions(changes, base, written.data() + 4);
    const int32_t count = static_cast<int32_t>(expectedEnd - (expected.data() + 4));
    ASSERT_EQ(count, __builtin_popcount(changes));
    ASSERT_EQ(end - (written.data() + 4), count) << std::hex << changes;
    for (int32_t k = 0; k < 4 + count; ++k) ASSERT_EQ(written[k], expected[k]) << k;
    for (size_t k = 4 + count + kChangePositionsSlack; k < written.size(); ++k) {
      ASSERT_EQ(written[k], kGuard) << k;
    }
  }
}

}  // namespace
}  // namespace kelbar
