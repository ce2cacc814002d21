#include "oned/run_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "oned/same_colour_runs.h"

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

// Long patterns against every pair compared, with the 32-bit formula where it
// holds and with the pairwise form beyond. Two shapes: widths of a few modules
// with now and then one near 32 or below 1, as real patterns have; and hundreds
// of distinct widths of both signs, more colours and widths than one pass of
// the same-colour test holds, each width's runs shifted alike (so that runs of
// different widths spread more than a pair may) and jittered one by one (so
// that the pair test decides often). Runs in the order drawn, or by rising or
// falling width, as the patterns come.
struct LongPattern {
  Counters counters, pattern;
};

LongPattern narrowWidths(std::mt19937& random) {
  const int32_t n = 11 + static_cast<int32_t>(random() % 300);
  LongPattern x{Counters(n), Counters(n)};
  const int32_t size = 4 + static_cast<int32_t>(random() % 5);
  const int32_t spread = size * 2 / 5 + static_cast<int32_t>(random() % (size / 4 + 1));
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t kind = random() % 40;
    x.pattern[k] = kind == 0   ? 28 + static_cast<int32_t>(random() % 10)
                   : kind == 1 ? -static_cast<int32_t>(random() % 2)
                               : 1 + static_cast<int32_t>(random() % 4);
    x.counters[k] = std::max(
        0, x.pattern[k] * size + static_cast<int32_t>(random() % (2 * spread + 1)) - spread);
  }
  return x;
}

// Runs of 8 * eighth pixels per module (up to 7000, past the 32-bit formula)
// plus a shift per width and a jitter per run in eighths of a module, balanced
// to sum to zero so that the unit is exact: within a tolerance of 200 / 256
// every run passes, and runs of one width jittered 6 / 8 apart do not match.
LongPattern manyWidths(std::mt19937& random, int32_t eighth) {
  const auto draw = [&](int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(random() % static_cast<uint32_t>(hi - lo + 1));
  };
  const int32_t n = draw(400, 1000);
  const int32_t jitter = draw(0, 3), shift = jitter < 3 ? 3 : 2;
  Counters widths(static_cast<size_t>(draw(200, 700)));
  for (int32_t& w : widths) w = draw(-60, 700);
  // One shift per width, whichever runs have it.
  const uint32_t salt = random();
  const auto shiftOf = [&](int32_t w) {
    return static_cast<int32_t>(((static_cast<uint32_t>(w) * 2654435761u) ^ salt) >> 8) %
               (2 * shift + 1) -
           shift;
  };
  LongPattern x{Counters(n), Counters(n)};
  Counters offsets(n);
  int64_t sum = 0;
  for (int32_t k = 0; k < n; ++k) {
    x.pattern[k] = widths[random() % widths.size()];
    offsets[k] = shiftOf(x.pattern[k]) + draw(-jitter, jitter);
    sum += offsets[k];
  }
  for (int32_t k = 0; sum != 0; k = (k + 1) % n) {
    const int32_t step = sum > 0 ? -1 : 1;
    offsets[k] += step;
    sum += step;
  }
  for (int32_t k = 0; k < n; ++k) x.counters[k] = (x.pattern[k] * 8 + offsets[k]) * eighth;
  return x;
}

void orderByWidth(LongPattern& x, bool rising) {
  std::vector<size_t> order(x.pattern.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return rising ? x.pattern[a] < x.pattern[b] : x.pattern[a] > x.pattern[b];
  });
  LongPattern y = x;
  for (size_t i = 0; i < order.size(); ++i) {
    y.counters[i] = x.counters[order[i]];
    y.pattern[i] = x.pattern[order[i]];
  }
  x = y;
}

TEST(PatternMatchVariance, LongPatternsAgreeWithEveryPairCompared) {
  std::mt19937 random(11);
  struct Tally {
    int32_t trials = 0, decidedByPairs = 0, matches = 0, multiPass = 0;
  } narrow, many, huge;
  for (int trial = 0; trial < 1800; ++trial) {
    const int kind = trial % 3;
    LongPattern x = kind == 0   ? narrowWidths(random)
                    : kind == 1 ? manyWidths(random, 1 + static_cast<int32_t>(random() % 2))
                                : manyWidths(random, 125 + static_cast<int32_t>(random() % 750));
    if (trial % 9 >= 3) orderByWidth(x, trial % 9 >= 6);
    const Counters& c = x.counters;
    const Counters& p = x.pattern;
    const int32_t n = static_cast<int32_t>(p.size());
    const int32_t mbv = 200 + static_cast<int32_t>(random() % 56);
    SameColourWork work;
    const int32_t got = longPatternMatchVariance(c.data(), p.data(), n, mbv, &work);
    ASSERT_EQ(got, score(x.counters, x.pattern, mbv)) << "trial " << trial;
    ASSERT_EQ(got, shortPatternMatchVariance(c.data(), p.data(), n, mbv)) << "trial " << trial;
    Tally& tally = kind == 0 ? narrow : kind == 1 ? many : huge;
    ++tally.trials;
    tally.matches += got != kNoMatch;
    tally.multiPass += got != kNoMatch && work.passes > 1;
    if (kind < 2) {
      ASSERT_EQ(got, reference32(c, p, mbv)) << "trial " << trial;
      tally.decidedByPairs += got != reference32(c, p, mbv, false);
    }
  }
  for (const Tally* t : {&narrow, &many, &huge}) EXPECT_GT(t->matches, t->trials / 20);
  EXPECT_GT(narrow.decidedByPairs, narrow.trials / 20);
  EXPECT_GT(many.decidedByPairs, many.trials / 20);
  EXPECT_GT(many.multiPass, many.trials / 2);
  EXPECT_GT(huge.multiPass, huge.trials / 2);
}

// Twelve runs of one module: the same-colour pair that breaks the test is
// neither the first run of its colour nor next to it (a module of 10 pixels:
// runs differing by 7.5 or more do not match).
TEST(PatternMatchVariance, LongPatternsFindTheirWidestPairAnywhere) {
  static_assert(12 > kPairwiseRuns, "a long pattern");
  const Counters ones(12, 1);
  EXPECT_EQ(score({10, 10, 6, 10, 14, 10, 10, 10, 10, 10, 10, 10}, ones, kMax), kNoMatch);
  EXPECT_EQ(score({10, 10, 14, 10, 6, 10, 10, 10, 10, 10, 10, 10}, ones, kMax), kNoMatch);
  EXPECT_EQ(score({10, 10, 10, 7, 10, 13, 10, 10, 10, 10, 10, 10}, ones, kMax), 12);
  // A module of 4 pixels: runs 5 and 2, 3 apart, differ by the threshold exactly.
  EXPECT_EQ(score({5, 4, 2, 4, 4, 4, 4, 4, 4, 4, 5, 4}, ones, kMax), kNoMatch);
}

// Among 1200 distinct widths in two clusters far apart (so that a pass can end
// in the gap, the split moving along the runs), a second run of one width and
// colour 3 pixels off the first (a module is 4: the threshold exactly) breaks
// the test, and 2 pixels off does not, whichever width it is, wherever the
// passes take it and whatever the order of the widths.
TEST(PatternMatchVariance, OnePairAmongThousandsOfWidthsDecides) {
  const int32_t n = 1200, splits = 16;
  std::mt19937 random(5);
  for (int32_t split = 0; split < splits; ++split) {
    Counters widths(n);
    for (int32_t k = 0; k < n; ++k) widths[k] = k < n / 2 + split ? 33 + k : 100000 + k;
    for (int order = 0; order < 3; ++order) {
      if (order == 1) std::reverse(widths.begin(), widths.end());
      if (order == 2) std::shuffle(widths.begin(), widths.end(), random);
      for (int32_t target = split; target < n; target += splits) {
        for (const int32_t apart : {2, 3}) {
          // The second run first, then a run of its own width where the
          // colours would differ.
          Counters pattern = {widths[target]};
          if (target % 2 == 0) pattern.push_back(n + 100);
          pattern.insert(pattern.end(), widths.begin(), widths.end());
          Counters counters(pattern.size());
          for (size_t k = 0; k < pattern.size(); ++k) counters[k] = 4 * pattern[k];
          counters[0] += apart;
          EXPECT_EQ(score(counters, pattern, 255) == kNoMatch, apart == 3)
              << split << " " << order << " " << target << " " << apart;
        }
      }
    }
  }
}

SameColourWork longWork(const Counters& counters, const Counters& pattern, int32_t maxBarVariance,
                        int32_t expected) {
  SameColourWork work;
  EXPECT_EQ(longPatternMatchVariance(counters.data(), pattern.data(),
                                     static_cast<int32_t>(pattern.size()), maxBarVariance, &work),
            expected);
  return work;
}

// 2^20 runs of one pixel against 2^20 widths of one module, and of 100 against
// 100: at most one pass, not a comparison of every pair; one run off breaks
// the pair test.
TEST(PatternMatchVariance, MillionRunPatternsCostOnePass) {
  const size_t n = size_t{1} << 20;
  Counters counters(n, 1);
  const Counters pattern(n, 1);
  EXPECT_LE(longWork(counters, pattern, 179, 0).passes, 1);
  counters[n - 3] = 2;  // a deviation any tolerance of 256 or more lets through
  EXPECT_EQ(longWork(counters, pattern, kMax, kNoMatch).passes, 1);
  Counters wide(n, 100);
  EXPECT_LE(longWork(wide, Counters(n, 100), 179, 0).passes, 1);
  wide[5] = 175;  // 75 pixels over a module of 100 (the unit truncated): three quarters
  EXPECT_EQ(longWork(wide, Counters(n, 100), kMax, kNoMatch).passes, 1);
}

// The patterns: widths 33, 34, ... with counters equal to the pattern,
// 32768 and 65000 of them, and 131072 widths of alternating sign. Every run
// lies on its width, so no two can differ: no pass. Shifted by a pixel up or
// down on every other run (which needs a tolerance above a module), each
// colour and width has to be looked at: a pass takes up to
// kSameColourPassGroups of them whatever the order of the widths, so the work
// grows with n * d / 256 for d distinct widths, where comparing every distinct
// width with the rest grew with n * d.
TEST(PatternMatchVariance, DistinctWidthsCostAPassPerTableOfThem) {
  const struct {
    int32_t n;
    bool alternating;
  } cases[] = {{32768, false}, {65000, false}, {131072, true}};
  for (const auto& c : cases) {
    Counters pattern(c.n), shifted(c.n);
    for (int32_t k = 0; k < c.n; ++k) {
      pattern[k] = c.alternating && k % 2 == 0 ? -(33 + k) : 33 + k;
      shifted[k] = pattern[k] + (k % 4 == 0) - (k % 4 == 2);
    }
    EXPECT_EQ(longWork(pattern, pattern, 179, 0).passes, 0) << c.n;
    // Half the runs a pixel off their widths: a deviation of 256 for T = P.
    const int64_t total =
        c.alternating ? c.n / 2 : int64_t{c.n} * 33 + int64_t{c.n} * (c.n - 1) / 2;
    const int32_t expected = static_cast<int32_t>(c.n / 2 * int64_t{256} / total);
    for (const int order : {0, 1, 2}) {
      LongPattern x{shifted, pattern};
      if (order > 0) orderByWidth(x, order == 1);
      const SameColourWork work = longWork(x.counters, x.pattern, 1000, expected);
      const int64_t tables = c.n / kSameColourPassGroups + 1;
      EXPECT_LE(work.passes, tables + 1) << c.n << " order " << order;
      EXPECT_LE(work.admitted, c.n + 6 * kSameColourPassGroups * work.passes)
          << c.n << " order " << order;
    }
  }
}

}  // namespace
}  // namespace kelbar
