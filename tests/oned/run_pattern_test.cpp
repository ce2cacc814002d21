#include "oned/run_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace kelbar {
namespace {

using Counters = std::vector<int32_t>;
using Row = std::vector<uint8_t>;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Measured {
  bool ok;
  Counters counters;
};

Measured record(const Row& row, int32_t firstPixel, int32_t runCount, int32_t fill = -7) {
  Counters counters(static_cast<size_t>(runCount > 0 ? runCount : 1), fill);
  const bool ok = recordPattern(row.data(), firstPixel, static_cast<int32_t>(row.size()),
                                counters.data(), runCount);
  return {ok, counters};
}

TEST(RecordPattern, MeasuresRunsAndLetsTheRowEndCutOnlyTheLastOne) {
  const Row row = {0, 0, 1, 1, 1, 0};
  const struct {
    int32_t firstPixel, runCount;
    bool ok;
    Counters counters;
  } cases[] = {
      {0, 1, true, {2}},            // a colour change ends the only run
      {0, 2, true, {2, 3}},         // the change at the last pixel ends the measurement
      {0, 3, true, {2, 3, 1}},      // the row ends inside the third run
      {0, 4, false, {2, 3, 1, 0}},  // the fourth run never began
      {5, 1, true, {1}},            // first pixel is the last one
      {5, 2, false, {1, 0}},       {3, 2, true, {2, 1}},  // the first run starts mid-run
  };
  for (const auto& c : cases) {
    const Measured m = record(row, c.firstPixel, c.runCount);
    EXPECT_EQ(m.ok, c.ok) << c.firstPixel << " " << c.runCount;
    EXPECT_EQ(m.counters, c.counters) << c.firstPixel << " " << c.runCount;
  }
}

TEST(RecordPattern, AnyNonZeroByteIsBlack) {
  const Measured m = record({0, 2, 255, 1, 0, 0, 7}, 0, 4);
  EXPECT_TRUE(m.ok);
  EXPECT_EQ(m.counters, (Counters{1, 3, 2, 1}));
}

TEST(RecordPattern, RefusesBadStartsAndCountsWithoutWriting) {
  const Row row = {1, 0, 1};
  const struct {
    int32_t firstPixel, runCount;
  } cases[] = {{3, 1}, {4, 2}, {kMax, 1}, {-1, 1}, {kMin, 2}, {0, 0}, {0, -5}, {0, kMin}};
  for (const auto& c : cases) {
    const Measured m = record(row, c.firstPixel, c.runCount, 99);
    EXPECT_FALSE(m.ok) << c.firstPixel << " " << c.runCount;
    EXPECT_EQ(m.counters, Counters(m.counters.size(), 99));
  }
  // A row end below the first pixel reads nothing either.
  int32_t counter = 99;
  EXPECT_FALSE(recordPattern(row.data(), 0, -3, &counter, 1));
  EXPECT_EQ(counter, 99);
}

int32_t score(const Counters& counters, const Counters& pattern, int32_t maxBarVariance) {
  return patternMatchVariance(counters.data(), pattern.data(), static_cast<int32_t>(pattern.size()),
                              maxBarVariance);
}

TEST(PatternMatchVariance, ScoresAtTheLimits) {
  const struct {
    Counters counters, pattern;
    int32_t maxBarVariance, expected;
  } cases[] = {
      {{2, 4}, {1, 2}, 179, 0},
      {{3, 3}, {1, 2}, 128, 85},              // both deviations 256, equal to the limit 256
      {{3, 3}, {1, 2}, 127, kNoMatch},        // limit 254
      {{3, 4, 5}, {1, 1, 1}, 255, 42},        // same-colour pair 512 below 768
      {{3, 3, 6}, {1, 1, 1}, 255, kNoMatch},  // pair difference exactly at the threshold
      {{3, 3, 6}, {1, 1, 1}, kMax, kNoMatch},
      {{1, 1}, {1, 2}, 255, kNoMatch},      // fewer pixels than modules
      {{3, 1, 3}, {1, 1, 1}, 0, kNoMatch},  // a zero tolerance takes only exact runs
      {{2, 2, 2}, {1, 1, 1}, 0, 0},
      {{2, 2, 6}, {1, 1, 3}, 179, 0},         // runs 0 and 2 differ in width: not paired
      {{5, 9, 5, 3}, {2, 4, 2, 1}, 179, 18},  // deviations 30, 196, 30, 143 of unit 625
  };
  for (const auto& c : cases) {
    EXPECT_EQ(score(c.counters, c.pattern, c.maxBarVariance), c.expected)
        << c.counters[0] << " " << c.counters[1] << " / " << c.maxBarVariance;
  }
}

TEST(PatternMatchVariance, ReadsOnlyRunCountEntries) {
  const Counters counters = {2, 4, 1000};
  const Counters pattern = {1, 2, 1};
  EXPECT_EQ(patternMatchVariance(counters.data(), pattern.data(), 2, 179), 0);
}

TEST(PatternMatchVariance, DegenerateInputsNeverMatch) {
  const Counters counters = {4, 4};
  EXPECT_EQ(patternMatchVariance(counters.data(), counters.data(), 0, 179), kNoMatch);
  EXPECT_EQ(patternMatchVariance(counters.data(), counters.data(), -1, 179), kNoMatch);
  EXPECT_EQ(score({4, 4}, {0, 0}, 179), kNoMatch);
  EXPECT_EQ(score({4, 4}, {3, -3}, 179), kNoMatch);
  EXPECT_EQ(score({4, 4}, {1, -2}, 179), kNoMatch);
}

// What the scores are beyond the 32-bit formulas: large totals score exactly as
// their small counterparts, and absurd values give a defined result.
TEST(PatternMatchVariance, LargeTotalsAndExtremeTolerancesAreDefined) {
  EXPECT_EQ(score({30000, 40000, 50000}, {1, 1, 1}, 255), 42);  // T = 120000
  EXPECT_EQ(score({700000000, 700000000, 700000000}, {1, 1, 1}, 179), 0);
  EXPECT_EQ(score({kMax, 0}, {1, 1}, kMax), 256);  // the whole run in one counter
  EXPECT_EQ(score({3, 3}, {1, 2}, kMax), 85);
  EXPECT_EQ(score({2, 4}, {1, 2}, kMin), kNoMatch);
  EXPECT_EQ(score({2, 4}, {1, 2}, -1), kNoMatch);
  // Totals no row can hold, and widths beyond any 32-bit product.
  EXPECT_EQ(score({kMax, kMax}, {1, 1}, 179), kNoMatch);
  EXPECT_EQ(score({kMax, kMax, kMax, kMax}, {1, 1, 1, 1}, kMax), kNoMatch);
  EXPECT_EQ(score({5, 5}, {kMax, 1 - kMax}, kMax), kNoMatch);
  // Negative counters: the formula still applies where it stays in range.
  EXPECT_EQ(score({kMin, kMax, 5}, {1, 1, 1}, kMax), kNoMatch);
  EXPECT_EQ(score({-1, 3}, {1, 1}, kMax), 512);
  EXPECT_EQ(score({kMin, kMin}, {1, 1}, 179), kNoMatch);
  EXPECT_EQ(score({kMax, -(kMax - 1), 0}, {1, 0, 0}, kMax), kNoMatch);
}

// Runs 1, then m pairs of +32768 and -32768 against widths 1, 0, 0, ...: T = 1,
// every deviation 2^23, just at the capped tolerance, so the score is m * 2^24
// until it would reach the no-match value.
TEST(PatternMatchVariance, HugeScoresStopAtTheNoMatchValue) {
  for (const int32_t m : {127, 128}) {
    Counters counters = {1}, pattern = {1};
    for (int32_t k = 0; k < m; ++k) {
      counters.insert(counters.end(), {32768, -32768});
      pattern.insert(pattern.end(), {0, 0});
    }
    EXPECT_EQ(score(counters, pattern, kMax), m == 127 ? 127 * (1 << 24) : kNoMatch);
  }
}

// The 32-bit definition, for inputs on which it does not overflow; without
// pairs, the same-colour test is left out.
int32_t reference32(const Counters& c, const Counters& p, int32_t maxBarVariance,
                    bool pairs = true) {
  const int32_t n = static_cast<int32_t>(p.size());
  int32_t total = 0, modules = 0;
  for (int32_t k = 0; k < n; ++k) {
    total += c[k];
    modules += p[k];
  }
  if (total < modules) return kNoMatch;
  const int32_t unit = (total << 8) / modules;
  const int32_t pairThreshold = (3 * unit) >> 2;
  for (int32_t i = 0; pairs && i < n; ++i) {
    for (int32_t j = i + 2; j < n; j += 2) {
      if (p[i] == p[j] && std::abs(c[i] - c[j]) * 256 >= pairThreshold) return kNoMatch;
    }
  }
  const int32_t limit = (unit * maxBarVariance) >> 8;
  int32_t sum = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t deviation = std::abs(c[k] * 256 - p[k] * unit);
    if (deviation > limit) return kNoMatch;
    sum += deviation;
  }
  return sum / total;
}

TEST(PatternMatchVariance, AgreesWithThe32BitFormulaInItsRange) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    int matches = 0;
    for (int trial = 0; trial < 20000; ++trial) {
      const int32_t n = 1 + static_cast<int32_t>(random() % 8);
      Counters c(n), p(n);
      // Runs near one module size, some of them negative; totals stay below 32768.
      const int32_t size = 1 + static_cast<int32_t>(random() % 200);
      const int32_t spread = size / 3 + 1;
      for (int32_t k = 0; k < n; ++k) {
        p[k] = 1 + static_cast<int32_t>(random() % 4);
        c[k] = random() % 50 == 0
                   ? -static_cast<int32_t>(random() % 5)
                   : p[k] * size + static_cast<int32_t>(random() % (2 * spread + 1)) - spread;
      }
      if (seed == 4) p[random() % n] = static_cast<int32_t>(random() % 3) - 1;
      const int32_t mbv = static_cast<int32_t>(random() % 256);
      int32_t modules = 0;
      for (int32_t w : p) modules += w;
      if (modules <= 0) continue;
      const int32_t expected = reference32(c, p, mbv);
      ASSERT_EQ(score(c, p, mbv), expected) << "seed " << seed << " trial " << trial;
      matches += expected != kNoMatch;
    }
    EXPECT_GT(matches, 1000) << "seed " << seed;
  }
}

// Long patterns, whose same-colour test goes by the least and greatest run of
// each colour and width: widths of a few modules, now and then widths on both
// sides of the table's end (32) and below 1, runs near their widths so that the
// pair test decides often.
TEST(PatternMatchVariance, LongPatternsAgreeWithEveryPairCompared) {
  std::mt19937 random(11);
  int32_t decidedByPairs = 0, matches = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    const int32_t n = 9 + static_cast<int32_t>(random() % 300);
    Counters c(n), p(n);
    const int32_t size = 4 + static_cast<int32_t>(random() % 5);
    const int32_t spread = size * 2 / 5 + static_cast<int32_t>(random() % (size / 4 + 1));
    int32_t modules = 0;
    for (int32_t k = 0; k < n; ++k) {
      const uint32_t kind = random() % 40;
      p[k] = kind == 0   ? 28 + static_cast<int32_t>(random() % 10)
             : kind == 1 ? -static_cast<int32_t>(random() % 2)
                         : 1 + static_cast<int32_t>(random() % 4);
      c[k] = std::max(0, p[k] * size + static_cast<int32_t>(random() % (2 * spread + 1)) - spread);
      modules += p[k];
    }
    const int32_t mbv = 180 + static_cast<int32_t>(random() % 76);
    const int32_t expected = reference32(c, p, mbv);
    ASSERT_EQ(score(c, p, mbv), expected) << "trial " << trial;
    decidedByPairs += expected != reference32(c, p, mbv, false);
    matches += expected != kNoMatch;
  }
  EXPECT_GT(decidedByPairs, 150);
  EXPECT_GT(matches, 100);
}

// Ten runs of one module: the same-colour pair that breaks the test is neither
// the first run of its colour nor next to it (a module of 10 pixels: runs
// differing by 7.5 or more do not match).
TEST(PatternMatchVariance, LongPatternsFindTheirWidestPairAnywhere) {
  const Counters ones(10, 1);
  EXPECT_EQ(score({10, 10, 6, 10, 14, 10, 10, 10, 10, 10}, ones, kMax), kNoMatch);
  EXPECT_EQ(score({10, 10, 14, 10, 6, 10, 10, 10, 10, 10}, ones, kMax), kNoMatch);
  EXPECT_EQ(score({10, 10, 10, 7, 10, 13, 10, 10, 10, 10}, ones, kMax), 15);
}

// 2^20 runs of one pixel against 2^20 widths of one module: one pass, not a
// comparison of every pair; one run of two pixels breaks the pair test.
TEST(PatternMatchVariance, MillionRunPatternsCostOnePass) {
  const size_t n = size_t{1} << 20;
  Counters counters(n, 1);
  const Counters pattern(n, 1);
  EXPECT_EQ(score(counters, pattern, 179), 0);
  counters[n - 3] = 2;  // a deviation any tolerance of 256 or more lets through
  EXPECT_EQ(score(counters, pattern, kMax), kNoMatch);
  // Widths outside the table: one pass per distinct width.
  Counters wide(n, 100);
  EXPECT_EQ(score(wide, Counters(n, 100), 179), 0);
  wide[5] = 175;  // 75 pixels over a module of 100 (the unit truncated): three quarters
  EXPECT_EQ(score(wide, Counters(n, 100), kMax), kNoMatch);
}

}  // namespace
}  // namespace kelbar
