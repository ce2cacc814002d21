// The integer screen of the ratio test: necessary for every match at every
// total it examines.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "qrcode/finder_proportions.h"
#include "qrcode/ratio_screen.h"

namespace kelbar {
namespace {

// What proportionsMatch accepts at one total: the largest difference of two
// paired runs, and the shortest and longest centre run.
struct Accepted {
  int64_t pairDifference;
  int64_t centreMin;
  int64_t centreMax;
};

Accepted acceptedAt(int64_t total) {
  const int64_t unit = total * 256 / 7;
  const float tolerance = static_cast<float>(unit) * 0.7f;
  const auto within = [tolerance](int64_t d) {
    return static_cast<float>(d < 0 ? -d : d) < tolerance;
  };
  Accepted a;
  a.pairDifference = static_cast<int64_t>(tolerance / 256) + 1;
  while (!within(256 * a.pairDifference)) --a.pairDifference;
  const int64_t reach = static_cast<int64_t>(tolerance / 256) + 1;
  a.centreMin = (3 * unit) / 256 - reach;
  while (!within(3 * unit - 256 * a.centreMin)) ++a.centreMin;
  a.centreMax = (3 * unit) / 256 + reach;
  while (!within(3 * unit - 256 * a.centreMax)) --a.centreMax;
  return a;
}

// Five runs of the given total with the outer runs `outer` apart, the white
// runs `white` apart and the given centre; false where no such runs exist.
bool runsOf(int64_t total, int64_t outer, int64_t white, int64_t centre, int32_t runs[5]) {
  const int64_t rest = total - centre - outer - white;  // twice the shorter outer and white runs
  if (rest < 4 || rest % 2 != 0) return false;
  const int64_t w = 1, x = rest / 2 - w;
  const int64_t r[5] = {x + outer, w + white, centre, w, x};
  for (int32_t k = 0; k < 5; ++k) runs[k] = static_cast<int32_t>(r[k]);
  return true;
}

// Every total the screen examines: the runs at the edge of what the ratio test
// accepts, with the largest outer difference and with the shortest and the
// longest centre, pass the ratio test and the screen alike.
TEST(RatioScreen, PassesTheExtremeMatchesOfEveryTotal) {
  int32_t tested = 0;
  for (int64_t total = 7; total < kScreenedTotalLimit; ++total) {
    const Accepted a = acceptedAt(total);
    ASSERT_LE(a.centreMin, a.centreMax) << total;
    int32_t runs[5];
    // The centre whose parity leaves room for the difference of a pair.
    for (int64_t centre = a.centreMin; centre <= a.centreMin + 1; ++centre) {
      for (const bool outer : {true, false}) {
        const int64_t d = a.pairDifference;
        if (runsOf(total, outer ? d : 0, outer ? 0 : d, centre, runs) && proportionsMatch(runs)) {
          ASSERT_TRUE(ratioMayMatch(runs)) << "difference " << d << ", total " << total;
          ++tested;
        }
      }
    }
    for (const int64_t centre : {a.centreMin, a.centreMax}) {
      for (int64_t outer = 0; outer <= 1; ++outer) {
        if (runsOf(total, outer, 0, centre, runs) && proportionsMatch(runs)) {
          ASSERT_TRUE(ratioMayMatch(runs)) << "centre " << centre << ", total " << total;
          ++tested;
        }
      }
    }
    // The bounds themselves, which the runs above cannot all reach.
    ASSERT_LT(10 * a.pairDifference, total) << total;
    ASSERT_GT(70 * a.centreMin, 23 * total) << total;
    ASSERT_LT(70 * a.centreMax, 37 * total) << total;
  }
  EXPECT_GT(tested, 3 * kScreenedTotalLimit);
}

// The screen turns down runs just outside the bounds, and passes every total
// from the limit on.
TEST(RatioScreen, BoundsAndTheTotalLimit) {
  const struct {
    int32_t runs[5];
    bool mayMatch;
  } cases[] = {
      {{10, 10, 30, 10, 10}, true},
      {{14, 10, 30, 10, 7}, true},    // outer runs 7 apart: 70 < total 71
      {{13, 10, 30, 10, 6}, false},   // 70, total 69
      {{10, 13, 30, 6, 10}, false},   // the white runs alike
      {{11, 12, 23, 12, 11}, true},   // 70 * 23 = 1610 > 23 * 69
      {{12, 12, 23, 12, 11}, false},  // 1610 = 23 * 70
      {{8, 9, 37, 9, 8}, true},       // 70 * 37 = 2590 < 37 * 71
      {{8, 9, 37, 9, 7}, false},      // 2590 = 37 * 70
      {{1, 1, 2, 1, 1}, false},       // total 6
      {{1, 1, 131068, 1, 1}, true},   // total 2^17: not examined
      {{1, 1, 131067, 1, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ratioMayMatch(c.runs), c.mayMatch)
        << c.runs[0] << " " << c.runs[1] << " " << c.runs[2] << " " << c.runs[3] << " "
        << c.runs[4];
  }
}

// The form of this build (SSE2, NEON or none) against the window-by-window
// definition: random run lengths, short, near a pattern, and long enough that
// totals cross the limit, with every count of windows up to a full batch.
TEST(RatioScreen, EveryFormMatchesTheDefinition) {
  std::mt19937 random(17);
  int32_t passed = 0;
  for (int32_t trial = 0; trial < 3000; ++trial) {
    const int32_t kind = trial % 4;
    const int32_t module = 1 + static_cast<int32_t>(random() % 40);
    std::vector<int32_t> starts(2 * kScreenBatch + 4);
    int32_t x = static_cast<int32_t>(random() % 1000);
    for (size_t k = 0; k < starts.size(); ++k) {
      starts[k] = x;
      int32_t run = 1 + static_cast<int32_t>(random() % 4);
      if (kind == 1) run = (k % 2 == 0 ? 3 : 1) * module + static_cast<int32_t>(random() % 5) - 2;
      if (kind == 2) run = 26214 + static_cast<int32_t>(random() % 8);  // totals about 2^17
      if (kind == 3 && random() % 8 == 0) run = static_cast<int32_t>(random() % 40000000);
      x += run < 1 ? 1 : run;
    }
    const int32_t count = 1 + static_cast<int32_t>(random() % kScreenBatch);
    const uint64_t expected = screenWindowsScalar(starts.data(), count);
    ASSERT_EQ(screenWindows(starts.data(), count), expected) << "trial " << trial;
    passed += __builtin_popcountll(expected);
  }
  // Both outcomes occur often enough to tell the forms apart.
  EXPECT_GT(passed, 5000);
  EXPECT_LT(passed, 3000 * 20);
}

}  // namespace
}  // namespace kelbar
