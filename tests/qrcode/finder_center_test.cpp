/*
 * Pins down how a finder pattern candidate is checked, from the ratio test on five run lengths up
 * to the entry it leaves in a CandidateTable. The lower tests drive the walks with lines of pixels
 * built from run lengths, so a limit can be hit to the pixel. The upper ones draw a pattern into a
 * FinderFrame, pass the runs and end column a row scan would report, and look at the table
 * afterwards. Expected centres follow from the end of a pattern minus its last two runs and half
 * its centre run. Null matrices stand in where a call must refuse before reading pixels.
 */
#include "qrcode/finder_center.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "finder_frame.h"
#include "qrcode/cross_check.h"

namespace kelbar {
namespace {

using fixture::FinderFrame;
using fixture::moduleRuns;
using fixture::Runs;

TEST(ProportionsMatch, RatioTable) {
  const int32_t k = 1 << 23;  // totals from 7 * 2^23 on overflow 32 bits once scaled by 256
  const struct {
    // The annotated figures are in 256ths of a pixel. For {1, 1, 5, 1, 1} the total 9 gives a
    // module of 9 * 256 / 7 = 329, the centre is off by 5 * 256 - 3 * 329 = 293, and the limit
    // 230.3 is 0.7 of a module.
    Runs runs;
    bool match;
  } cases[] = {
      {{1, 1, 3, 1, 1}, true},
      {{2, 2, 6, 2, 2}, true},
      {{2, 2, 4, 2, 2}, true},
      {{1, 1, 4, 1, 1}, true},
      {{2, 1, 4, 1, 2}, true},
      {{1, 1, 5, 1, 1}, false},  // centre off by 293 against 230.3
      {{2, 1, 3, 1, 1}, false},  // outer runs differ by 256 against 204.4
      {{1, 2, 3, 1, 1}, false},  // white runs differ alike
      {{1, 1, 2, 1, 1}, false},  // total 6
      {{0, 2, 6, 2, 2}, false},
      {{2, 2, 6, 2, 0}, false},
      {{2, 2, 0, 2, 2}, false},
      {{k, k, 3 * k, k, k}, true},
      {{k, k, 5 * k, k, k}, false},
      {{2 * k, k, 3 * k, k, k}, false},
      {{306783378, 306783378, 920350134, 306783378, 306783378}, true},  // total 2^31 - 2
      {{306783378, 306783378, 920350134, 306783378, 306783376}, true},
      {{306783378, 306783378, 920350134, 306783378, 100000000}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(proportionsMatch(c.runs.data()), c.match)
        << c.runs[0] << " " << c.runs[1] << " " << c.runs[2] << " " << c.runs[3] << " "
        << c.runs[4];
  }
}

// One line of pixels from alternating run lengths, white first.
std::string lineOf(std::initializer_list<int32_t> runs) {
  std::string line;
  bool black = false;
  for (int32_t n : runs) {
    line.append(static_cast<size_t>(n), black ? '#' : '.');
    // The colour flips after a run of 0 too, so a list that opens with 0 yields a line starting in
    // black: {0, 2, 3} is two black pixels, then three white.
    black = !black;
  }
  return line;
}

// The line down column 31 (the sign bit of its word) of a 40-wide frame, or
// along row 1 of a 3-row frame; the neighbouring lines hold its inverse.
bool walkAlong(bool column, const std::string& line, int32_t start, int32_t maxRun,
               CrossCheck* walk) {
  const int32_t length = static_cast<int32_t>(line.size());
  // The frame is just as long as the line, so the first and last pixels of the line are also the
  // matrix edges, which the edge cases rely on.
  FinderFrame frame(column ? 40 : length, column ? length : 3);
  for (int32_t p = 0; p < length; ++p) {
    const bool black = line[static_cast<size_t>(p)] == '#';
    for (int32_t side = 0; side < 3; ++side) {
      if (column) {
        // Side 1 gets the line itself and sides 0 and 2 its inverse, so a walk that strays by one
        // column reads the opposite colour at every step. Column 32 already lies in the next word.
        frame.set(30 + side, p, black == (side == 1));
      } else {
        frame.set(p, side, black == (side == 1));
      }
    }
  }
  if (column) {
    return crossCheckColumn(frame.bits(), frame.width(), frame.height(), 31, start, maxRun, walk);
  }
  return crossCheckRow(frame.bits(), frame.width(), frame.height(), 1, start, maxRun, walk);
}

TEST(CrossCheckWalk, LimitsAndEdgesAlongColumnsAndRows) {
  // Backward (above, left) the white and outer runs may reach maxRun; forward
  // (below, right) they must stay under it. Starts lie in the core unless noted.
  const struct {
    const char* what;
    std::string line;
    // Index into the line. In the case that starts on white, pixel 7 is the last of the white run
    // 5 to 7 and touches the core 8 to 16, so the runs come out the same as from inside the core.
    int32_t start;
    bool accepted;
    Runs counts;
    // One past the last pixel of the far outer run, counted from the start of the line: 2 + 3 + 9
    // + 9 + 3 + 3 = 29 in the first case. Where the edge cuts that run, it equals the line length.
    int32_t end;
    // clang-format off
  } cases[] = {
      {"white of 9 before", lineOf({2, 3, 9, 9, 3, 3, 2}), 16, true, {3, 9, 9, 3, 3}, 29},
      {"white of 10 before", lineOf({2, 3, 10, 9, 3, 3, 2}), 17, false, {}, 0},
      {"white of 8 after", lineOf({2, 3, 3, 9, 8, 3, 2}), 10, true, {3, 3, 9, 8, 3}, 28},
      {"white of 9 after", lineOf({2, 3, 3, 9, 9, 3, 2}), 10, false, {}, 0},
      {"outer of 9 before", lineOf({2, 9, 3, 9, 3, 3, 2}), 16, true, {9, 3, 9, 3, 3}, 29},
      {"outer of 10 before", lineOf({2, 10, 3, 9, 3, 3, 2}), 17, false, {}, 0},
      {"outer of 8 after", lineOf({2, 3, 3, 9, 3, 8, 2}), 10, true, {3, 3, 9, 3, 8}, 28},
      {"outer of 9 after", lineOf({2, 3, 3, 9, 3, 9, 2}), 10, false, {}, 0},
      {"outer before cut by the first pixel", lineOf({0, 2, 3, 9, 3, 3, 2}), 8, true,
       {2, 3, 9, 3, 3}, 20},
      {"white before reaches the first pixel", lineOf({3, 9, 3, 3, 2}), 6, false, {}, 0},
      {"centre reaches the first pixel", lineOf({0, 9, 3, 3, 2}), 4, false, {}, 0},
      {"outer after cut by the last pixel", lineOf({2, 3, 3, 9, 3, 2}), 10, true,
       {3, 3, 9, 3, 2}, 22},
      {"white after reaches the last pixel", lineOf({2, 3, 3, 9, 3}), 10, false, {}, 0},
      {"centre reaches the last pixel", lineOf({2, 3, 3, 9}), 10, false, {}, 0},
      {"start on the last pixel", lineOf({2, 3, 3, 9}), 16, false, {}, 0},
      {"start on a white pixel before the core", lineOf({2, 3, 3, 9, 3, 3, 2}), 7, true,
       {3, 3, 9, 3, 3}, 23},
      {"centre run has no limit", lineOf({2, 3, 3, 30, 3, 3, 2}), 20, true, {3, 3, 30, 3, 3}, 44},
  };
  // clang-format on
  for (bool column : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(column ? "column: " : "row: ") + c.what);
      CrossCheck walk = {};
      ASSERT_EQ(walkAlong(column, c.line, c.start, 9, &walk), c.accepted);
      // What a refused walk leaves behind is not checked; the empty counts and the 0 in those rows
      // are only fillers.
      if (!c.accepted) continue;
      EXPECT_EQ(
          Runs({walk.counts[0], walk.counts[1], walk.counts[2], walk.counts[3], walk.counts[4]}),
          c.counts);
      EXPECT_EQ(walk.end, c.end);
    }
  }
}

TEST(CrossCheckWalk, CentreIsTheMiddleOfTheCentreRun) {
  CrossCheck walk = {{3, 3, 9, 3, 3}, 45};
  // 45 - 3 - 3 leaves 39 as the end of the centre run, and half of its 9 pixels back from there is
  // 34.5. An even run gives a whole number, as below: 24 - 2 - 2 - 3 = 17.
  EXPECT_EQ(crossCheckCentre(walk), 34.5f);
  walk = {{2, 2, 6, 2, 2}, 24};
  EXPECT_EQ(crossCheckCentre(walk), 17.0f);
}

TEST(CrossCheckWalk, StartOutsideTheMatrixIsRejectedUnread) {
  CrossCheck walk;
  // The line comes before the start position in both functions. With a size of 10, the values 10
  // and -1 are the nearest ones outside, and the null matrix would fault on a read.
  EXPECT_FALSE(crossCheckColumn(nullptr, 10, 10, 10, 5, 3, &walk));
  EXPECT_FALSE(crossCheckColumn(nullptr, 10, 10, -1, 5, 3, &walk));
  EXPECT_FALSE(crossCheckColumn(nullptr, 10, 10, 5, 10, 3, &walk));
  EXPECT_FALSE(crossCheckColumn(nullptr, 10, 10, 5, -1, 3, &walk));
  EXPECT_FALSE(crossCheckRow(nullptr, 10, 10, 10, 5, 3, &walk));
  EXPECT_FALSE(crossCheckRow(nullptr, 10, 10, -1, 5, 3, &walk));
  EXPECT_FALSE(crossCheckRow(nullptr, 10, 10, 5, 10, 3, &walk));
  EXPECT_FALSE(crossCheckRow(nullptr, 10, 10, 5, -1, 3, &walk));
}

CandidateTable emptyTable() {
  CandidateTable table;
  // Some tests compare whole tables with memcmp, so the unused entries need defined bytes as well.
  std::memset(&table, 0, sizeof table);
  return table;
}

void expectEntry(const CenterCandidate& e, float x, float y, float moduleSize,
                 float confirmations) {
  // Exact float comparison is fine here: computed centres and sizes are whole or half numbers, and
  // values of existing entries must come back unaltered.
  EXPECT_EQ(e.x, x);
  EXPECT_EQ(e.y, y);
  EXPECT_EQ(e.moduleSize, moduleSize);
  EXPECT_EQ(e.confirmations, confirmations);
}

// A module-3 pattern over columns 10 .. 30 and rows 24 .. 44, core columns
// 16 .. 24 and rows 30 .. 38.
class ModuleThreePattern : public ::testing::Test {
 protected:
  ModuleThreePattern() : frame_(60, 60) { frame_.drawFinder(3, 10, 24); }

  bool confirm(int32_t y, CandidateTable* table) {
    // 31 is one past the pattern's last column, so the column estimate is 31 - 3 - 3 - 4.5 = 20.5,
    // inside the core. Only the row varies between tests.
    return confirmCenter(frame_.bits(), frame_.width(), frame_.height(), runs_.data(), 31, y,
                         table);
  }

  FinderFrame frame_;
  const Runs runs_ = moduleRuns(3);
};

TEST_F(ModuleThreePattern, CreatesEntryFromColumnAndRowWalks) {
  CandidateTable table = emptyTable();
  ASSERT_TRUE(confirm(32, &table));
  ASSERT_EQ(table.entryCount, 1);
  // Row 32 is just a starting point. The column's pattern ends at 45, so y is 45 - 3 - 3 - 4.5 =
  // 34.5; the module size is the run total 21 / 7 = 3.
  expectEntry(table.entries[0], 20.5f, 34.5f, 3.0f, 1.0f);
}

TEST_F(ModuleThreePattern, ConfirmingAgainRaisesConfirmationsOnly) {
  CandidateTable table = emptyTable();
  ASSERT_TRUE(confirm(32, &table));
  // Row 37 lies in the same core run as 32, so the walk arrives at the same centre.
  ASSERT_TRUE(confirm(37, &table));
  ASSERT_EQ(table.entryCount, 1);
  expectEntry(table.entries[0], 20.5f, 34.5f, 3.0f, 2.0f);
}

TEST_F(ModuleThreePattern, MergesIntoTheFirstNearbyEntryOfSimilarSize) {
  // The new centre is (20.5, 34.5) with module size 3.
  const struct {
    // Distance is measured against the new module size, 3, but the size difference against the
    // existing entry's size or 1.0, whichever allows more. Hence size 20 merges (17 is within 20)
    // while 1.4 does not (1.6 exceeds both 1.4 and 1.0).
    CenterCandidate existing;
    bool merges;
  } cases[] = {
      {{23.5f, 34.5f, 3.0f, 1.0f}, true},  // exactly one module size across
      {{23.6f, 34.5f, 3.0f, 1.0f}, false},
      {{20.5f, 31.5f, 3.0f, 1.0f}, true},  // exactly one module size down
      {{20.5f, 31.4f, 3.0f, 1.0f}, false},
      {{20.5f, 34.5f, 1.5f, 1.0f}, true},  // sizes differ by the entry's size
      {{20.5f, 34.5f, 1.4f, 1.0f}, false},
      {{20.5f, 34.5f, 4.0f, 1.0f}, true},  // sizes differ by 1.0
      {{20.5f, 34.5f, 20.0f, 4.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.existing.x) + ", " +
                 testing::PrintToString(c.existing.y) + ", " +
                 testing::PrintToString(c.existing.moduleSize));
    CandidateTable table = emptyTable();
    table.entries[0] = c.existing;
    table.entryCount = 1;
    ASSERT_TRUE(confirm(32, &table));
    const CenterCandidate& e = c.existing;
    if (c.merges) {
      ASSERT_EQ(table.entryCount, 1);
      // Merging adds one confirmation and does not average: position and size stay those of the
      // older entry, even when they differ from the new centre.
      expectEntry(table.entries[0], e.x, e.y, e.moduleSize, e.confirmations + 1.0f);
    } else {
      ASSERT_EQ(table.entryCount, 2);
      expectEntry(table.entries[0], e.x, e.y, e.moduleSize, e.confirmations);
      expectEntry(table.entries[1], 20.5f, 34.5f, 3.0f, 1.0f);
    }
  }
}

TEST(ConfirmCenter, SizesWithinOnePixelMergeEvenWhenSmall) {
  // A module-1 pattern (size 1.0) and an entry of size 0.4: the sizes differ
  // by more than the entry's size, but by no more than one pixel.
  FinderFrame frame(30, 30);
  frame.drawFinder(1, 10, 10);
  CandidateTable table = emptyTable();
  // The pattern covers columns and rows 10 to 16, so its centre is 17 - 1 - 1 - 1.5 = 13.5 both
  // ways. The entry sits exactly there, which leaves the size difference of 0.6 to decide.
  table.entries[0] = {13.5f, 13.5f, 0.4f, 1.0f};
  table.entryCount = 1;
  const Runs runs = moduleRuns(1);
  ASSERT_TRUE(
      confirmCenter(frame.bits(), frame.width(), frame.height(), runs.data(), 17, 13, &table));
  ASSERT_EQ(table.entryCount, 1);
  expectEntry(table.entries[0], 13.5f, 13.5f, 0.4f, 2.0f);
}

TEST_F(ModuleThreePattern, OnlyTheFirstMatchingEntryIsMerged) {
  CandidateTable table = emptyTable();
  table.entries[0] = {50.0f, 50.0f, 3.0f, 1.0f};
  table.entries[1] = {21.0f, 34.0f, 3.0f, 1.0f};
  // This entry matches the new centre exactly, yet the one before it is already within range and
  // takes the confirmation: table order decides, not closeness.
  table.entries[2] = {20.5f, 34.5f, 3.0f, 1.0f};
  table.entryCount = 3;
  ASSERT_TRUE(confirm(32, &table));
  ASSERT_EQ(table.entryCount, 3);
  EXPECT_EQ(table.entries[0].confirmations, 1.0f);
  expectEntry(table.entries[1], 21.0f, 34.0f, 3.0f, 2.0f);
  EXPECT_EQ(table.entries[2].confirmations, 1.0f);
}

TEST_F(ModuleThreePattern, FullTableDropsANewCentreButConfirmsIt) {
  CandidateTable table = emptyTable();
  for (int32_t i = 0; i < CandidateTable::kCapacity; ++i) {
    // These positions are far from (20.5, 34.5), so no entry can absorb the new centre.
    table.entries[i] = {100.0f + i, 100.0f, 3.0f, 1.0f};
  }
  table.entryCount = CandidateTable::kCapacity;
  const CandidateTable before = table;
  // A true result therefore does not mean that the table changed.
  EXPECT_TRUE(confirm(32, &table));
  EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
}

TEST_F(ModuleThreePattern, RejectionsLeaveTheTableUnchanged) {
  CandidateTable table = emptyTable();
  // Placed on the pattern's true centre, so that a call wrongly accepted there would raise its
  // confirmations and show up in the memcmp.
  table.entries[0] = {20.5f, 34.5f, 3.0f, 1.0f};
  table.entryCount = 1;
  const CandidateTable before = table;
  // The black run at row 26 is only the ring, rows 24 to 26; above it there is margin up to the
  // edge and no outer run to find.
  EXPECT_FALSE(confirm(26, &table));  // the row through the top ring
  EXPECT_FALSE(confirm(-1, &table));
  EXPECT_FALSE(confirmCenter(frame_.bits(), frame_.width(), frame_.height(), runs_.data(), 60, 32,
                             &table));  // column estimate in the white margin
  EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
}

TEST(ConfirmCenter, EstimatesOutsideTheMatrixAreRejectedUnread) {
  CandidateTable table = emptyTable();
  const Runs runs = moduleRuns(3);
  EXPECT_FALSE(confirmCenter(nullptr, 60, 60, runs.data(), 31, -1, &table));
  EXPECT_FALSE(confirmCenter(nullptr, 60, 60, runs.data(), 9, 32, &table));   // column -1.5
  EXPECT_FALSE(confirmCenter(nullptr, 60, 60, runs.data(), 71, 32, &table));  // column 60
  EXPECT_FALSE(confirmCenter(nullptr, 60, 60, runs.data(), 31, 60, &table));  // row 60
  EXPECT_EQ(table.entryCount, 0);
}

// A pattern whose row runs are `across` and column runs `down`, confirmed
// with the row-scan runs (5, 5, 15, 5, 5): total 35, module size 5.
bool confirmStretched(const Runs& across, const Runs& down, CandidateTable* table) {
  FinderFrame frame(100, 100);
  const int32_t left = 20, top = 20;
  frame.drawPattern(left, top, across, down);
  // These runs stay fixed while the drawn pattern varies, so the walks can disagree with them. The
  // column estimate, patternEnd - 17.5, still falls in the core for the shapes used: across {4, 4,
  // 12, 4, 4} it is 48 - 17.5 = 30.5, with the core at 28 to 39.
  const Runs runs = moduleRuns(5);
  const int32_t patternEnd = left + across[0] + across[1] + across[2] + across[3] + across[4];
  const int32_t y = top + down[0] + down[1];  // the first row of the core
  return confirmCenter(frame.bits(), frame.width(), frame.height(), runs.data(), patternEnd, y,
                       table);
}

TEST(ConfirmCenter, WalkTotalsWithinFortyPercentDownAndTwentyAcross) {
  const struct {
    Runs across, down;
    // Both limits are exclusive. Against a total of 35 the column may be off by less than 14 and
    // the row by less than 7. The refused shapes have perfect 1:1:3:1:1 proportions, so it is
    // their total that rules them out.
    bool accepted;
  } cases[] = {
      {moduleRuns(5), {3, 3, 9, 3, 3}, false},  // down 21: exactly 40 % short
      {moduleRuns(5), {3, 3, 10, 3, 3}, true},
      {moduleRuns(5), {7, 7, 21, 7, 7}, false},  // down 49: exactly 40 % over
      {moduleRuns(5), {7, 7, 20, 7, 7}, true},
      {{4, 4, 12, 4, 4}, moduleRuns(5), false},  // across 28: exactly 20 % short
      {{4, 4, 13, 4, 4}, moduleRuns(5), true},
      {{6, 6, 18, 6, 6}, moduleRuns(5), false},  // across 42: exactly 20 % over
      {{6, 6, 17, 6, 6}, moduleRuns(5), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.across) + " " + testing::PrintToString(c.down));
    CandidateTable table = emptyTable();
    EXPECT_EQ(confirmStretched(c.across, c.down, &table), c.accepted);
    ASSERT_EQ(table.entryCount, c.accepted ? 1 : 0);
    // The module size comes from the row-scan runs, never from the walks.
    if (c.accepted) {
      EXPECT_EQ(table.entries[0].moduleSize, 5.0f);
    }
  }
}

TEST(CompareByCountDescending, MostConfirmationsFirst) {
  // Comparisons with NaN are false both ways, so neither order applies and the result is 0.
  const float nan = std::nanf("");
  const struct {
    float a, b;
    int order;
  } cases[] = {
      {3.0f, 2.0f, -1}, {2.0f, 3.0f, 1}, {2.0f, 2.0f, 0}, {nan, 1.0f, 0}, {1.0f, nan, 0},
  };
  for (const auto& c : cases) {
    const CenterCandidate a = {0.0f, 0.0f, 1.0f, c.a};
    // Position and size differ from those of a, so the tie at 2.0 shows that only confirmations
    // count.
    const CenterCandidate b = {5.0f, 5.0f, 2.0f, c.b};
    EXPECT_EQ(compareByCountDescending(&a, &b), c.order) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace kelbar
