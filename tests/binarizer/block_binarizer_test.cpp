#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "frame_fixture.h"

namespace kelbar {
namespace {

using testing::binarize;
using testing::Binarized;
using testing::BlockRule;
using testing::drawBlocks;
using testing::drawFrame;
using testing::Frame;
using testing::packBelow;
using testing::PixelRule;
using Cells = std::vector<uint8_t>;

// Two values in a checkerboard over each block: min `dark`, max `bright`,
// mean (dark + bright) >> 1.
struct Paint {
  int32_t dark, bright;
};

Frame drawPaints(int32_t width, int32_t height, int32_t subWidth, const std::vector<Paint>& paint) {
  return drawFrame(width, height, [&](int32_t x, int32_t y) {
    const Paint& p = paint[(y >> 3) * subWidth + (x >> 3)];
    return ((x + y) & 1) ? p.bright : p.dark;
  });
}

PixelRule constant(int32_t threshold) {
  return [threshold](int32_t, int32_t) { return threshold; };
}

TEST(BinarizeEntireImage, LowContrastRuleSplitsAtSpread25) {
  const struct {
    const char* what;
    Paint paint;
    int32_t level;
  } cases[] = {
      {"spread 24 halves the minimum", {100, 124}, 50},
      {"spread 25 takes the mean", {100, 125}, 112},
      {"spread 24 from zero", {0, 24}, 0},
      {"spread 24 above 127", {131, 155}, 65},
      // Read as signed, 250 would be -6 and turn black.
      {"bright bytes above 127 stay white", {10, 250}, 130},
  };
  for (const auto& c : cases) {
    const Frame frame = drawPaints(8, 8, 1, {c.paint});
    const Binarized out = binarize(frame);
    EXPECT_EQ(out.grid, Cells{static_cast<uint8_t>(c.level)}) << c.what;
    EXPECT_EQ(out.matrix, packBelow(frame, constant(c.level))) << c.what;
  }
}

TEST(BinarizeEntireImage, LowContrastBlocksLeanOnTheirPassOneNeighbours) {
  // Each frame is cols x rows whole blocks; the grid is never smoothed here.
  const struct {
    const char* what;
    int32_t cols, rows;
    std::vector<Paint> paint;
    Cells grid;
    // clang-format off
  } cases[] = {
      {"estimate equal to the minimum halves it", 2, 2,
       {{60, 100}, {60, 100}, {60, 100}, {80, 80}}, {80, 80, 80, 40}},
      {"estimate one above the minimum is taken", 2, 2,
       {{61, 101}, {61, 101}, {61, 101}, {80, 104}}, {81, 81, 81, 81}},
      // (A + AL + 2L) >> 2 = (100 + 60 + 162) >> 2 = 80 > 79; with 2A it would be 85.
      {"the left neighbour counts twice", 2, 2,
       {{40, 80}, {80, 120}, {61, 101}, {79, 79}}, {60, 100, 81, 80}},
      {"estimate below the minimum halves it", 2, 2,
       {{40, 80}, {80, 120}, {61, 101}, {81, 81}}, {60, 100, 81, 40}},
      {"row 0 and column 0 halve however bright the neighbours", 2, 2,
       {{180, 220}, {60, 60}, {60, 84}, {10, 250}}, {200, 30, 30, 130}},
      // Block (1, 1) takes the estimate 120; block (2, 1) then sees that, not 50.
      {"an estimated neighbour contributes its estimate", 3, 2,
       {{100, 140}, {100, 140}, {100, 140}, {100, 140}, {100, 100}, {110, 110}},
       {120, 120, 120, 120, 120, 120}},
      // Column 0's uniform 200 gets 100; an estimate from its minimum would be 150.
      {"a low-contrast neighbour contributes its halved minimum", 2, 2,
       {{200, 200}, {200, 224}, {200, 200}, {99, 99}}, {100, 100, 100, 100}},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Frame frame = drawPaints(8 * c.cols, 8 * c.rows, c.cols, c.paint);
    EXPECT_EQ(binarize(frame).grid, c.grid) << c.what;
  }
}

TEST(BinarizeEntireImage, UniformFrameHalvesEveryLevelAndStaysWhite) {
  const struct {
    int32_t width, height;
  } sizes[] = {{8, 8}, {40, 16}, {48, 48}, {61, 45}, {64, 33}};
  for (const auto& size : sizes) {
    for (int32_t v : {0, 1, 127, 128, 200, 255}) {
      const Frame frame = drawFrame(size.width, size.height, constant(v));
      const Binarized out = binarize(frame);
      EXPECT_EQ(out.grid, Cells(out.grid.size(), static_cast<uint8_t>(v >> 1)))
          << size.width << "x" << size.height << " of " << v;
      EXPECT_EQ(out.matrix, std::vector<uint32_t>(out.matrix.size(), 0))
          << size.width << "x" << size.height << " of " << v;
    }
  }
}

TEST(BinarizeEntireImage, PixelEqualToItsThresholdStaysWhite) {
  // Block (0, 0) has level 125; the partial column holds 124 ... 127.
  const Frame frame = drawFrame(12, 8, [](int32_t x, int32_t y) {
    if (x >= 8) return 124 + (x - 8);
    return ((x + y) & 1) ? 150 : 100;
  });
  const Binarized out = binarize(frame);
  EXPECT_EQ(out.grid, Cells{125});
  EXPECT_EQ(out.matrix, packBelow(frame, constant(125)));
  EXPECT_EQ(out.matrix[0] >> 8, 1u);  // of 124 ... 127 only 124 is black
}

// Levels 100 + i + 5k, except 113 at block (0, 0): the 25 levels sum to 2813,
// whose mean 112.52 truncates to 112.
int32_t singleWindowLevel(int32_t i, int32_t k) { return i == 0 && k == 0 ? 113 : 100 + i + 5 * k; }

TEST(BinarizeEntireImage, FortyByFortyAndItsPartialStripsUseTheSingleWindow) {
  // 47 x 41 adds a partial column 7 pixels wide and a partial row 1 pixel high,
  // drawn at the extremes; they must change no level and threshold at 112 too.
  for (const auto& size : {std::pair<int32_t, int32_t>{40, 40}, {47, 41}}) {
    const Frame frame = drawBlocks(size.first, size.second, [](int32_t i, int32_t k) {
      if (i == 5) return 223;
      if (k == 5) return 31;
      return singleWindowLevel(i, k);
    });
    const Binarized out = binarize(frame);
    Cells grid(25);
    for (int32_t c = 0; c < 25; ++c)
      grid[c] = static_cast<uint8_t>(singleWindowLevel(c % 5, c / 5));
    grid[0] = 112;  // the window's mean; every other cell keeps its block level
    EXPECT_EQ(out.grid, grid) << size.first << "x" << size.second;
    EXPECT_EQ(out.matrix, packBelow(frame, constant(112))) << size.first << "x" << size.second;
  }
}

TEST(BinarizeEntireImage, ThresholdCellsFollowTheWindowTable) {
  // With 7 whole blocks and a partial one, blocks 0 ... 7 use windows 0 0 0 1 2 2 2 2.
  static constexpr int32_t window[8] = {0, 0, 0, 1, 2, 2, 2, 2};
  const struct {
    const char* what;
    int32_t width, height;
    BlockRule level;
    PixelRule threshold;
  } cases[] = {
      {"60 x 8 uses the unsmoothed levels of row 0", 60, 8,
       [](int32_t i, int32_t) { return 100 + 4 * i; },
       [](int32_t x, int32_t) { return 100 + 4 * window[x >> 3]; }},
      {"60 x 20: every block row takes row 0's levels", 60, 20,
       [](int32_t i, int32_t k) { return 100 + 4 * i + 40 * k; },
       [](int32_t x, int32_t) { return 100 + 4 * window[x >> 3]; }},
      // Rows of levels 100 + 4k smooth to 108 + 4 x window row.
      {"40 x 60 slides the window down the rows", 40, 60,
       [](int32_t, int32_t k) { return 100 + 4 * k; },
       [](int32_t, int32_t y) { return 108 + 4 * window[y >> 3]; }},
  };
  for (const auto& c : cases) {
    const Frame frame = drawBlocks(c.width, c.height, c.level);
    EXPECT_EQ(binarize(frame).matrix, packBelow(frame, c.threshold)) << c.what;
  }
}

// The mean of the pass-1 levels in the window of 5 grid rows from row cr that
// starts at column ci, clipped to the grid's width, truncated.
int32_t windowMean(const BlockRule& level, int32_t subWidth, int32_t ci, int32_t cr) {
  const int32_t columns = std::min(subWidth, 5);
  int32_t sum = 0;
  for (int32_t k = cr; k < cr + 5; ++k) {
    for (int32_t i = ci; i < ci + columns; ++i) sum += level(i, k);
  }
  return sum / (5 * columns);
}

// Checks a frame of subHeight >= 5 against window means formed cell by cell:
// the grid after smoothing, and every pixel against its block's window.
void expectSmoothedAgainstDirectMeans(int32_t width, int32_t height, const BlockRule& level) {
  const int32_t subWidth = width >> 3, subHeight = height >> 3;
  const int32_t lastColumn = std::max(subWidth - 5, 0), lastRow = subHeight - 5;
  const Frame frame = drawBlocks(width, height, level);
  const Binarized out = binarize(frame);

  Cells grid;
  for (int32_t k = 0; k < subHeight; ++k) {
    for (int32_t i = 0; i < subWidth; ++i) {
      const bool smoothed = i <= lastColumn && k <= lastRow;
      grid.push_back(
          static_cast<uint8_t>(smoothed ? windowMean(level, subWidth, i, k) : level(i, k)));
    }
  }
  EXPECT_EQ(out.grid, grid) << width << "x" << height;
  const PixelRule threshold = [&](int32_t x, int32_t y) {
    return windowMean(level, subWidth, std::clamp((x >> 3) - 2, 0, lastColumn),
                      std::clamp((y >> 3) - 2, 0, lastRow));
  };
  EXPECT_EQ(out.matrix, packBelow(frame, threshold)) << width << "x" << height;
}

TEST(BinarizeEntireImage, SlidingWindowsMatchMeansFormedCellByCell) {
  const BlockRule scattered = [](int32_t i, int32_t k) {
    return 31 + (i * 73 + k * 151 + i * k * 29) % 193;
  };
  expectSmoothedAgainstDirectMeans(75, 58, scattered);  // 9 x 7 grid, partial strips
  expectSmoothedAgainstDirectMeans(96, 80, scattered);  // 12 x 10 grid, none
}

// A grid narrower than 5 columns but at least 5 rows high is smoothed over
// windows as wide as the grid: subWidth x 5 cells, mean stored in column 0.
TEST(BinarizeEntireImage, NarrowTallFrameSmoothsOverTheGridsWidth) {
  const BlockRule level = [](int32_t i, int32_t k) {
    return i == 2 && k == 0 ? 114 : 100 + 3 * i + 4 * k;  // 1673 / 15 truncates to 111
  };
  for (const auto& size : {std::pair<int32_t, int32_t>{24, 64}, {27, 70}, {8, 48}, {39, 40}}) {
    expectSmoothedAgainstDirectMeans(size.first, size.second, level);
  }
  // The first window of 24 x 64, by hand.
  EXPECT_EQ(binarize(drawBlocks(24, 64, level)).grid[0], 111);
}

// Under 8 pixels in either dimension there is no block grid: the frame is
// taken as one block, thresholded at its mean unless its spread is 24 or less.
TEST(BinarizeEntireImage, FrameWithoutWholeBlocksIsThresholdedAsOneBlock) {
  const struct {
    const char* what;
    int32_t width, height;
    PixelRule pixel;
    int32_t threshold;
  } cases[] = {
      {"5 x 3 of 10 ... 150, mean 80", 5, 3,
       [](int32_t x, int32_t y) { return 10 + 10 * (x + 5 * y); }, 80},
      {"3 x 4 of spread 22 is all white", 3, 4,
       [](int32_t x, int32_t y) { return 100 + 2 * (x + 3 * y); }, 50},
      {"1 x 1", 1, 1, constant(0), 0},
      {"7 x 12 of 30 and 230, mean 130", 7, 12, [](int32_t, int32_t y) { return y < 6 ? 30 : 230; },
       130},
      {"100 x 5 checkerboard of 0 and 255, mean 127", 100, 5,
       [](int32_t x, int32_t y) { return ((x + y) & 1) ? 255 : 0; }, 127},
  };
  for (const auto& c : cases) {
    const Frame frame = drawFrame(c.width, c.height, c.pixel);
    EXPECT_EQ(binarize(frame).matrix, packBelow(frame, constant(c.threshold))) << c.what;
  }
  // The scratch may be an empty array: it is not touched at all.
  const Frame frame = drawFrame(5, 3, cases[0].pixel);
  std::vector<int32_t> matrix(3, -1);
  binarizeEntireImage(5, 3, frame.pixels.data(), nullptr, matrix.data());
  EXPECT_EQ(matrix, (std::vector<int32_t>{0b11111, 0b00011, 0}));
}

TEST(BinarizeEntireImage, EmptyFrameTouchesNothing) {
  // The fixture's guards cover the whole matrix and scratch when there are no words.
  for (const auto& size : {std::pair<int32_t, int32_t>{0, 0}, {0, 9}, {9, 0}, {40, 0}}) {
    const Binarized out = binarize(drawFrame(size.first, size.second, constant(0)));
    EXPECT_TRUE(out.matrix.empty());
  }
}

}  // namespace
}  // namespace kelbar
