#include "oned/guards_and_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "oned/upc_ean_pattern_table.h"
#include "upc_ean_row_generator.h"

namespace kelbar {
namespace {

using Row = std::vector<uint8_t>;

// Alternating runs of the given widths, the first of colour firstColour.
Row runs(std::initializer_list<int32_t> widths, uint8_t firstColour) {
  Row row;
  uint8_t colour = firstColour;
  for (int32_t w : widths) {
    row.insert(row.end(), static_cast<size_t>(w), colour);
    colour ^= 1;
  }
  return row;
}

struct Guard {
  bool found;
  int32_t range[2];
};

Guard findStartGuard(const Row& row, int32_t firstPixel) {
  Guard g = {false, {-5, -5}};
  g.found = locateGuard(row.data(), static_cast<int32_t>(row.size()), firstPixel, false,
                        upcEanPatternTable + kOuterGuard, kOuterGuardLength, g.range);
  return g;
}

// The table's digit widths are the run widths of the symbology's own codes, as
// the row generator draws them: set A from an EAN-8 left half, set B from the
// even-parity digits of a UPC-E symbol of number system 0 and check digit 0.
TEST(UpcEanPatternTable, DigitWidthsAreThoseTheSymbologyDraws) {
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    const std::vector<int32_t> ean8 = upcEanModuleRuns(UpcEanSymbology::kEan8, digit + "0000000");
    const std::vector<int32_t> upcE =
        upcEanModuleRuns(UpcEanSymbology::kUpcE, "0" + digit + "000000");
    ASSERT_FALSE(ean8.empty());
    ASSERT_FALSE(upcE.empty());
    // Both start with the guard's three runs; the first digit follows, white first.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(upcEanPatternTable[4 * d + k], ean8[3 + k]) << "set A digit " << d;
      EXPECT_EQ(upcEanPatternTable[40 + 4 * d + k], upcE[3 + k]) << "set B digit " << d;
    }
  }
}

TEST(MatchDigit, FindsSetAOrSetBAndReportsItsRange) {
  const struct {
    Row row;
    int32_t patternCount, expected;
  } cases[] = {
      {runs({6, 4, 2, 2, 9}, 0), 10, 0},  // twice the set-A widths of digit 0
      {runs({6, 4, 2, 2, 9}, 0), 20, 0},
      {runs({2, 2, 4, 6, 9}, 0), 10, -1},  // twice the set-B widths of digit 0
      {runs({2, 2, 4, 6, 9}, 0), 20, 10},
      {runs({2, 2, 4, 6, 9}, 1), 20, 10},  // widths only: the colour does not matter
      {runs({3, 1, 1, 2, 9}, 0), 20, 9},
      {runs({2, 1, 1, 3, 9}, 0), 20, 19},  // set B of 9
  };
  for (const auto& c : cases) {
    int32_t range[2] = {-5, -5};
    EXPECT_EQ(
        matchDigit(c.row.data(), static_cast<int32_t>(c.row.size()), 0, c.patternCount, range),
        c.expected);
    const int32_t width = static_cast<int32_t>(c.row.size()) - 9;
    if (c.expected >= 0) {
      EXPECT_EQ(range[0], 0);
      EXPECT_EQ(range[1], width);
    } else {
      EXPECT_EQ(range[0], -5);
    }
  }
}

TEST(MatchDigit, TheRowEndMayCutOnlyTheFourthRun) {
  const Row row = runs({6, 4, 2, 2}, 0);  // the fourth run ends at the row's end
  int32_t range[2] = {-5, -5};
  EXPECT_EQ(matchDigit(row.data(), 14, 0, 10, range), 0);
  EXPECT_EQ(range[1], 14);
  EXPECT_EQ(matchDigit(row.data(), 11, 0, 10, range), -1);  // only three runs begin
  EXPECT_EQ(matchDigit(row.data(), 14, 14, 10, range), -1);
  EXPECT_EQ(matchDigit(row.data(), 14, 20, 10, range), -1);
}

TEST(LocateGuard, ScoresRunWindowsAgainstTheStartGuard) {
  EXPECT_TRUE(findStartGuard(runs({2, 3, 2, 1}, 1), 0).found);   // score 48
  EXPECT_FALSE(findStartGuard(runs({1, 3, 1, 1}, 1), 0).found);  // middle run 342/256 off
}

TEST(LocateGuard, DropsTwoRunsAfterAFailedWindow) {
  // white 1, black 1, white 3, black 1, white 1, black 1, white 5: window 1, 3, 1
  // fails, and after dropping two runs the window 1, 1, 1 fits.
  const Guard g = findStartGuard(runs({1, 1, 3, 1, 1, 1, 5}, 0), 0);
  ASSERT_TRUE(g.found);
  EXPECT_EQ(g.range[0], 5);
  EXPECT_EQ(g.range[1], 8);
}

TEST(LocateGuard, NeedsThePixelAfterTheLastRun) {
  const Guard atStart = findStartGuard(runs({2, 2, 2, 1}, 1), 0);
  ASSERT_TRUE(atStart.found);
  EXPECT_EQ(atStart.range[0], 0);
  EXPECT_EQ(atStart.range[1], 6);
  EXPECT_FALSE(findStartGuard(runs({2, 2, 2}, 1), 0).found);  // the last bar ends the row
  EXPECT_FALSE(findStartGuard(runs({2, 2, 2, 1}, 1), 7).found);
  EXPECT_FALSE(findStartGuard(runs({2, 2, 2, 1}, 1), -1).found);
}

TEST(LocateGuard, FindsWhiteFirstGuardsAndLeavesRangeOnFailure) {
  // The UPC-E end guard behind a bar, then white.
  const Row row = runs({3, 2, 2, 2, 2, 2, 2, 4}, 1);
  int32_t range[2] = {-5, -5};
  ASSERT_TRUE(locateGuard(row.data(), static_cast<int32_t>(row.size()), 0, true,
                          upcEanPatternTable + kUpcEEndGuard, kUpcEEndGuardLength, range));
  EXPECT_EQ(range[0], 3);
  EXPECT_EQ(range[1], 15);
  int32_t untouched[2] = {-5, -5};
  EXPECT_FALSE(locateGuard(row.data(), static_cast<int32_t>(row.size()), 0, true,
                           upcEanPatternTable + kMiddleGuard, 11, untouched));
  EXPECT_FALSE(locateGuard(row.data(), 14, 0, true, upcEanPatternTable + kUpcEEndGuard,
                           kUpcEEndGuardLength, untouched));
  EXPECT_EQ(untouched[0], -5);
  EXPECT_EQ(untouched[1], -5);
}

}  // namespace
}  // namespace kelbar
