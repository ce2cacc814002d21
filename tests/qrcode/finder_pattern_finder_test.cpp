#include "qrcode/finder_pattern_finder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "finder_frame.h"
#include "qrcode/row_sampling.h"

namespace kelbar {
namespace {

using fixture::FinderFrame;
using Output = std::array<float, kFinderResultFloats>;

// A value the finder never writes, so an untouched output shows.
constexpr float kUnwritten = -12345.0f;
const Output kUntouched = {kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten,
                           kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten};

struct Pattern {
  int32_t module, left, top;
};

FinderFrame frameWith(int32_t width, int32_t height, std::initializer_list<Pattern> patterns) {
  FinderFrame frame(width, height);
  for (const Pattern& p : patterns) frame.drawFinder(p.module, p.left, p.top);
  return frame;
}

bool find(const FinderFrame& frame, Output* output, bool denseScan = false) {
  *output = kUntouched;
  return findFinderPatterns(frame.width(), frame.height(), frame.bits(), denseScan, output->data());
}

TEST(InitialRowSampling, StepByHeight) {
  const int32_t maxHeight = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t height;
    bool denseScan;
    int32_t firstRow, rowStep;
  } cases[] = {
      {-100, false, 2, 3}, {0, false, 2, 3},   {227, false, 2, 3},
      {228, false, 2, 3},  {303, false, 2, 3}, {304, false, 3, 4},
      {480, false, 5, 6},  {640, false, 7, 8}, {maxHeight, false, 28256362, 28256363},
      {304, true, 2, 3},   {640, true, 2, 3},  {maxHeight, true, 2, 3},
  };
  for (const auto& c : cases) {
    const RowSampling s = initialRowSampling(c.height, c.denseScan);
    EXPECT_EQ(s.firstRow, c.firstRow) << c.height << (c.denseScan ? " dense" : "");
    EXPECT_EQ(s.rowStep, c.rowStep) << c.height << (c.denseScan ? " dense" : "");
  }
}

TEST(FindFinderPatterns, TooFewRowsOrNoColumnsReadNothing) {
  const struct {
    int32_t width, height;
  } cases[] = {{100, 2}, {100, 1},  {100, 0},   {100, -5},
               {0, 100}, {-1, 100}, {-40, 100}, {std::numeric_limits<int32_t>::min(), 100}};
  for (const auto& c : cases) {
    for (bool denseScan : {false, true}) {
      Output output = kUntouched;
      EXPECT_FALSE(findFinderPatterns(c.width, c.height, nullptr, denseScan, output.data()))
          << c.width << " x " << c.height;
      EXPECT_EQ(output, kUntouched);
    }
  }
}

TEST(FindFinderPatterns, FramesGiveExactOutputs) {
  const struct {
    const char* what;
    int32_t width, height;
    std::vector<Pattern> patterns;
    Output output;
    // clang-format off
  } cases[] = {
      {"three patterns, each confirmed twice", 100, 100,
       {{2, 10, 10}, {2, 70, 10}, {2, 10, 70}},
       {17, 17, 2, 2, 77, 17, 2, 2, 17, 77, 2, 2}},
      // The module-3 pattern is found last but confirmed five times; sizes 2,
      // 2, 3 never agree well enough to stop early.
      {"three entries come in table order, unsorted", 100, 100,
       {{2, 10, 10}, {2, 70, 10}, {3, 10, 60}},
       {17, 17, 2, 2, 77, 17, 2, 2, 20.5f, 70.5f, 3, 5}},
      // The second pattern ends each row, so only the end-of-row test finds it;
      // that test never takes the row jump, which therefore waits for a third
      // confirmation of the first pattern in row 18.
      {"pattern at the right edge ends at the width", 84, 100,
       {{2, 10, 10}, {2, 70, 10}, {2, 10, 70}},
       {17, 17, 2, 3, 77, 17, 2, 2, 17, 77, 2, 2}},
      // Module sizes 4, 2, 2, 2: average 2.5, limit 0.5. The module-4 entry,
      // confirmed six times, is removed; that leaves three, so the module-2
      // entries on the limit are never examined.
      {"an outlier in module size is removed however often confirmed", 120, 120,
       {{4, 40, 2}, {2, 5, 40}, {2, 80, 40}, {2, 5, 95}},
       {12, 47, 2, 3, 87, 47, 2, 3, 12, 102, 2, 3}},
      // Sizes 2, 2, 4, 2 in table order: the first entry, 0.5 from the
      // average, is examined before the outlier and stays.
      {"an entry exactly on the size limit stays", 120, 120,
       {{2, 5, 5}, {2, 80, 5}, {4, 40, 46}, {2, 5, 90}},
       {12, 12, 2, 2, 87, 12, 2, 2, 12, 97, 2, 3}},
      // Centres (17, 17) and (37, 25) give a jump of (20 - 8) >> 1 = 6, not
      // beyond the centre run of 6: the scan goes on in step 2 and merges the
      // second pattern once more, with only two entries not yet enough to stop.
      {"a jump no longer than the centre run is not taken", 100, 100,
       {{2, 10, 10}, {2, 30, 18}, {2, 10, 70}},
       {17, 17, 2, 3, 37, 25, 2, 3, 17, 77, 2, 2}},
      // The right-edge patterns are confirmed at the ends of rows 20, 24, 28
      // (step 4, their first run) and 60, 64; the last of these ends the search.
      {"end-of-row confirmations step by the first run and may stop the search", 100, 100,
       {{4, 72, 10}, {4, 10, 50}, {4, 72, 50}},
       {86, 24, 4, 3, 24, 64, 4, 2, 86, 64, 4, 2}},
  };
  // clang-format on
  for (const auto& c : cases) {
    FinderFrame frame(c.width, c.height);
    for (const Pattern& p : c.patterns) frame.drawFinder(p.module, p.left, p.top);
    Output output;
    EXPECT_TRUE(find(frame, &output)) << c.what;
    EXPECT_EQ(output, c.output) << c.what;
  }
}

TEST(FindFinderPatterns, TwoPatternsLeaveTheOutputUntouched) {
  const FinderFrame frame = frameWith(100, 100, {{2, 10, 10}, {2, 70, 10}});
  Output output;
  EXPECT_FALSE(find(frame, &output));
  EXPECT_EQ(output, kUntouched);
  EXPECT_FALSE(find(FinderFrame(100, 100), &output));
  EXPECT_EQ(output, kUntouched);
}

TEST(FindFinderPatterns, MoreThanThreeAreSortedByConfirmations) {
  // Entries counted 2, 2, 1, 3, 3 in table order: the two counted three times
  // come first in either order, then one of those counted twice. The third
  // pattern, counted once (the row jump abandons its row), has module 2 in the
  // first frame; with module 3 in the second it is removed as an outlier and
  // four entries are left to sort.
  using Record = std::array<float, 4>;
  const Record a = {12, 87, 2, 3}, b = {67, 87, 2, 3};
  const Record c = {12, 12, 2, 2}, d = {67, 12, 2, 2};
  for (int32_t thirdModule : {2, 3}) {
    SCOPED_TRACE(thirdModule);
    const FinderFrame frame = frameWith(
        160, 160, {{2, 5, 5}, {2, 60, 5}, {thirdModule, 120, 5}, {2, 5, 80}, {2, 60, 80}});
    Output output;
    ASSERT_TRUE(find(frame, &output));
    const Record first = {output[0], output[1], output[2], output[3]};
    const Record second = {output[4], output[5], output[6], output[7]};
    const Record third = {output[8], output[9], output[10], output[11]};
    EXPECT_TRUE((first == a && second == b) || (first == b && second == a));
    EXPECT_TRUE(third == c || third == d);
  }
}

TEST(FindFinderPatterns, TallFrameSamplesEveryFourthRowUnlessDense) {
  // Module-1 cores in rows 12 .. 14 and 72 .. 74 fall between the rows 3, 7,
  // 11, ... of a 304-row frame; the dense scan's rows 2, 5, ..., 14 meet the
  // top two once each, and the row step of 2 then meets the bottom one twice.
  const FinderFrame frame = frameWith(100, 304, {{1, 10, 10}, {1, 70, 10}, {1, 10, 70}});
  Output output;
  EXPECT_FALSE(find(frame, &output));
  EXPECT_EQ(output, kUntouched);
  ASSERT_TRUE(find(frame, &output, true));
  EXPECT_EQ(output, (Output{13.5f, 13.5f, 1, 1, 73.5f, 13.5f, 1, 1, 13.5f, 73.5f, 1, 2}));
}

TEST(FindFinderPatterns, WideFrameFarColumns) {
  // Patterns over a million columns in; the jump of 15 rows after the top
  // two leads to even rows, which meet the bottom core in rows 28 and 30.
  const int32_t w = (1 << 20) + 17;
  const FinderFrame frame = frameWith(w, 40, {{2, w - 90, 5}, {2, w - 60, 5}, {2, w - 90, 24}});
  Output output;
  ASSERT_TRUE(find(frame, &output));
  const float x1 = static_cast<float>(w - 83), x2 = static_cast<float>(w - 53);
  EXPECT_EQ(output, (Output{x1, 12, 2, 2, x2, 12, 2, 2, x1, 31, 2, 2}));
}

// The rows in order: a blank frame keeps the initial sampling to its last row;
// in the dense scan of the tall frame above, the confirmation in row 14 sets
// the row step to 2 for the rest of the frame.
TEST(FinderScanRows, RowsInScanOrder) {
  const auto expected = [](std::initializer_list<std::array<int32_t, 3>> stretches) {
    std::vector<int32_t> rows;
    for (const auto& s : stretches) {
      for (int32_t y = s[0]; y < s[1]; y += s[2]) rows.push_back(y);
    }
    return rows;
  };
  const FinderFrame blank(100, 304);
  const FinderFrame tall = frameWith(100, 304, {{1, 10, 10}, {1, 70, 10}, {1, 10, 70}});
  const struct {
    const FinderFrame* frame;
    bool denseScan;
    std::vector<int32_t> rows;
  } cases[] = {
      {&blank, false, expected({{3, 304, 4}})},
      {&blank, true, expected({{2, 304, 3}})},
      {&tall, true, expected({{2, 15, 3}, {16, 304, 2}})},
  };
  for (const auto& c : cases) {
    const FinderFrame& f = *c.frame;
    const int32_t n = finderScanRows(f.width(), f.height(), f.bits(), c.denseScan, nullptr, 0);
    ASSERT_EQ(n, static_cast<int32_t>(c.rows.size()));
    std::vector<int32_t> rows(n + 1, -1);
    EXPECT_EQ(finderScanRows(f.width(), f.height(), f.bits(), c.denseScan, rows.data(), n), n);
    EXPECT_EQ(rows.back(), -1);
    rows.pop_back();
    EXPECT_EQ(rows, c.rows);
    // A short array takes the first rows; the count is still of all of them.
    std::vector<int32_t> first(3, -1);
    EXPECT_EQ(finderScanRows(f.width(), f.height(), f.bits(), c.denseScan, first.data(), 2), n);
    EXPECT_EQ(first, (std::vector<int32_t>{c.rows[0], c.rows[1], -1}));
  }
}

}  // namespace
}  // namespace kelbar
