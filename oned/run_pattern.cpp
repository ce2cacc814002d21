#include "oned/run_pattern.h"

#include "oned/pattern_scale.h"
#include "oned/row_decoding.h"
#include "oned/same_colour_runs.h"
#include "oned/target_runs.h"

namespace kelbar {

bool recordPattern(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                   int32_t runCount) {
  TargetRuns runs{row};
  return recordPatternOver(runs, firstPixel, rowEnd, counters, runCount);
}

bool recordPatternScalar(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                         int32_t runCount) {
  PixelRuns runs{row};
  return recordPatternOver(runs, firstPixel, rowEnd, counters, runCount);
}

namespace {

// The score is defined by 32-bit formulas. They overflow for totals of 2^23
// pixels and more, for widths above 2^23 modules (a unit is at least 256) and
// for maxBarVariance of 2^23 and more, and unit * maxBarVariance overflows long
// before. Here they are evaluated in 64 bits, which gives the 32-bit result
// wherever that does not overflow; the bounds below cut in only where it would,
// and keep every 64-bit intermediate in range.

// More pixels than any row can hold: unit <= 2^39.
constexpr int64_t kMaxTotal = INT32_MAX;
// Keeps width * unit within 2^62.
constexpr int64_t kMaxWidth = int64_t{1} << 23;
// A tolerance of 2^23 / 256 = 32768 modules per run already admits every run of
// a sane pattern; larger values act as this one. Keeps the limit within 2^54.
constexpr int64_t kMaxBarVarianceCap = int64_t{1} << 23;

struct Measure {
  int64_t total;
  PatternScale scale;
};

// The total and the scale of the runs, or false where they cannot match.
[[gnu::always_inline]] inline bool measure(const int32_t* counters, const int32_t* pattern,
                                           int32_t runCount, int32_t maxBarVariance, Measure* m) {
  int64_t total = 0;
  int64_t modules = 0;
  int64_t widest = 0;
  for (int32_t k = 0; k < runCount; ++k) {
    total += counters[k];
    modules += pattern[k];
    if (magnitude(pattern[k]) > widest) widest = magnitude(pattern[k]);
  }
  // Fewer pixels than modules can never match; nor can an empty pattern.
  if (modules <= 0 || total < modules) return false;
  // The unit is at least one pixel per module (256), so a negative tolerance
  // rejects every run.
  if (maxBarVariance < 0) return false;
  if (total > kMaxTotal || widest > kMaxWidth) return false;

  const int64_t tolerance =
      maxBarVariance < kMaxBarVarianceCap ? maxBarVariance : kMaxBarVarianceCap;
  *m = {total, patternScale(total, modules, tolerance)};
  return true;
}

// The least and greatest residual of the runs.
struct Spread {
  int64_t lowest = INT64_MAX;
  int64_t highest = INT64_MIN;
};

// The score from the runs' deviations, or kNoMatch when one is beyond the
// limit; the residuals' spread into *spread when given.
template <bool kSpread>
[[gnu::always_inline]] inline int32_t deviationScore(const int32_t* counters,
                                                     const int32_t* pattern, int32_t runCount,
                                                     const Measure& m, Spread* spread) {
  int64_t sum = 0;
  for (int32_t k = 0; k < runCount; ++k) {
    const int64_t residual = runResidual(counters[k], pattern[k], m.scale.unit);
    const int64_t deviation = magnitude(residual);
    if (deviation > m.scale.limit) return kNoMatch;
    sum += deviation;
    // The score would reach the no-match value anyway; stopping here also
    // keeps the sum below 2^63.
    if (sum >= int64_t{kNoMatch} * m.total) return kNoMatch;
    if constexpr (kSpread) {
      if (residual < spread->lowest) spread->lowest = residual;
      if (residual > spread->highest) spread->highest = residual;
    }
  }
  return static_cast<int32_t>(sum / m.total);
}

// The score with runs of the same colour compared pair by pair.
[[gnu::always_inline]] inline int32_t shortScore(const int32_t* counters, const int32_t* pattern,
                                                 int32_t runCount, int32_t maxBarVariance) {
  Measure m;
  if (runCount < 1 || !measure(counters, pattern, runCount, maxBarVariance, &m)) return kNoMatch;
  // Runs of the same colour (positions i < j with j - i even) and the same
  // width must agree to within three quarters of a module.
  for (int32_t i = 0; i < runCount; ++i) {
    for (int32_t j = i + 2; j < runCount; j += 2) {
      if (pattern[i] == pattern[j] &&
          pairDiffers(counters[i], counters[j], m.scale.pairThreshold)) {
        return kNoMatch;
      }
    }
  }
  return deviationScore<false>(counters, pattern, runCount, m, nullptr);
}

}  // namespace

int32_t shortPatternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                                  int32_t maxBarVariance) {
  return shortScore(counters, pattern, runCount, maxBarVariance);
}

// Every run's deviation first: the same-colour test, the costly part, runs only
// where the score depends on it. It rejects with the same value, so the order
// does not show.
int32_t longPatternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                                 int32_t maxBarVariance, SameColourWork* work) {
  Measure m;
  if (runCount < 1 || !measure(counters, pattern, runCount, maxBarVariance, &m)) return kNoMatch;
  Spread spread;
  const int32_t score = deviationScore<true>(counters, pattern, runCount, m, &spread);
  if (score == kNoMatch) return kNoMatch;
  // Two runs of one width differ by the difference of their residuals: where
  // no two residuals differ by the pair threshold, no two runs can.
  if (spread.highest - spread.lowest >= m.scale.pairThreshold &&
      !sameColourRunsAgree(counters, pattern, runCount, m.scale.pairThreshold, work)) {
    return kNoMatch;
  }
  return score;
}

// Short patterns, every guard and digit, take no call.
int32_t patternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                             int32_t maxBarVariance) {
  if (runCount > kPairwiseRuns) {
    return longPatternMatchVariance(counters, pattern, runCount, maxBarVariance, nullptr);
  }
  return shortScore(counters, pattern, runCount, maxBarVariance);
}

}  // namespace kelbar
