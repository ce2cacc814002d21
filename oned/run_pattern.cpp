#include "oned/run_pattern.h"

#include "oned/pattern_scale.h"
#include "oned/row_decoding.h"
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

// Patterns of up to this many runs, as every guard and digit is, compare their
// pairs of runs directly.
constexpr int32_t kPairwiseRuns = 8;
// Longer ones keep the least and the greatest counter of each colour and width
// up to this one in a table.
constexpr int32_t kTabledWidths = 32;

bool tabled(int32_t width) { return width >= 1 && width <= kTabledWidths; }

// Whether no two runs of the same colour and the same pattern width differ by
// pairThreshold or more, for patterns longer than kPairwiseRuns. Two runs of a
// group differ by that much exactly when its least and greatest counter do,
// so a pattern costs one pass for its widths in the table and one more for
// each distinct width outside it.
[[gnu::noinline]] bool longPatternRunsAgree(const int32_t* counters, const int32_t* pattern,
                                            int32_t runCount, int64_t pairThreshold) {
  // By colour (position parity), bit w - 1 set once width w has a counter.
  uint64_t seen[2] = {0, 0};
  int32_t least[2][kTabledWidths];
  int32_t greatest[2][kTabledWidths];
  bool outsiders = false;
  for (int32_t k = 0; k < runCount; ++k) {
    const int32_t width = pattern[k];
    if (!tabled(width)) {
      outsiders = true;
      continue;
    }
    const int32_t colour = k & 1;
    const int32_t slot = width - 1;
    const int32_t c = counters[k];
    if ((seen[colour] >> slot & 1) == 0) {
      seen[colour] |= uint64_t{1} << slot;
      least[colour][slot] = c;
      greatest[colour][slot] = c;
      continue;
    }
    if (c < least[colour][slot]) least[colour][slot] = c;
    if (c > greatest[colour][slot]) greatest[colour][slot] = c;
    if (pairDiffers(least[colour][slot], greatest[colour][slot], pairThreshold)) return false;
  }
  if (!outsiders) return true;

  // The widths outside the table one at a time, in increasing order: each pass
  // takes the least and greatest counters of one width and finds the next.
  bool more = false;
  int64_t width = INT64_MAX;
  for (int32_t k = 0; k < runCount; ++k) {
    if (!tabled(pattern[k]) && pattern[k] < width) width = pattern[k];
  }
  do {
    int64_t next = INT64_MAX;
    more = false;
    int64_t low[2] = {INT64_MAX, INT64_MAX};
    int64_t high[2] = {INT64_MIN, INT64_MIN};
    for (int32_t k = 0; k < runCount; ++k) {
      const int32_t w = pattern[k];
      if (tabled(w)) continue;
      if (w == width) {
        const int32_t colour = k & 1;
        if (counters[k] < low[colour]) low[colour] = counters[k];
        if (counters[k] > high[colour]) high[colour] = counters[k];
      } else if (w > width && w <= next) {
        next = w;
        more = true;
      }
    }
    for (int32_t colour = 0; colour < 2; ++colour) {
      if (low[colour] < high[colour] && pairDiffers(low[colour], high[colour], pairThreshold)) {
        return false;
      }
    }
    width = next;
  } while (more);
  return true;
}

// The score, with the same-colour test pair by pair for short patterns or in
// one pass for long ones.
template <bool kLong>
[[gnu::always_inline]] inline int32_t score(const int32_t* counters, const int32_t* pattern,
                                            int32_t runCount, int32_t maxBarVariance) {
  int64_t total = 0;
  int64_t modules = 0;
  int64_t widest = 0;
  for (int32_t k = 0; k < runCount; ++k) {
    total += counters[k];
    modules += pattern[k];
    if (magnitude(pattern[k]) > widest) widest = magnitude(pattern[k]);
  }
  // Fewer pixels than modules can never match; nor can an empty pattern.
  if (modules <= 0 || total < modules) return kNoMatch;
  // The unit is at least one pixel per module (256), so a negative tolerance
  // rejects every run.
  if (maxBarVariance < 0) return kNoMatch;
  if (total > kMaxTotal || widest > kMaxWidth) return kNoMatch;

  const int64_t tolerance =
      maxBarVariance < kMaxBarVarianceCap ? maxBarVariance : kMaxBarVarianceCap;
  const PatternScale scale = patternScale(total, modules, tolerance);

  // Runs of the same colour (positions i < j with j - i even) and the same
  // width must agree to within three quarters of a module.
  if constexpr (!kLong) {
    for (int32_t i = 0; i < runCount; ++i) {
      for (int32_t j = i + 2; j < runCount; j += 2) {
        if (pattern[i] == pattern[j] &&
            pairDiffers(counters[i], counters[j], scale.pairThreshold)) {
          return kNoMatch;
        }
      }
    }
  } else if (!longPatternRunsAgree(counters, pattern, runCount, scale.pairThreshold)) {
    return kNoMatch;
  }

  int64_t sum = 0;
  for (int32_t k = 0; k < runCount; ++k) {
    const int64_t deviation = runDeviation(counters[k], pattern[k], scale.unit);
    if (deviation > scale.limit) return kNoMatch;
    sum += deviation;
    // The score would reach the no-match value anyway; stopping here also
    // keeps the sum below 2^63.
    if (sum >= int64_t{kNoMatch} * total) return kNoMatch;
  }
  return static_cast<int32_t>(sum / total);
}

[[gnu::noinline]] int32_t scoreLongPattern(const int32_t* counters, const int32_t* pattern,
                                           int32_t runCount, int32_t maxBarVariance) {
  return score<true>(counters, pattern, runCount, maxBarVariance);
}

}  // namespace

// Short patterns, every guard and digit, take no call: the long form is a
// function of its own.
int32_t patternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                             int32_t maxBarVariance) {
  if (runCount < 1) return kNoMatch;
  if (runCount > kPairwiseRuns) {
    return scoreLongPattern(counters, pattern, runCount, maxBarVariance);
  }
  return score<false>(counters, pattern, runCount, maxBarVariance);
}

}  // namespace kelbar
