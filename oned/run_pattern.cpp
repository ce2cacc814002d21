#include "oned/run_pattern.h"

#include "oned/bit_row_runs.h"
#include "oned/pattern_scale.h"

namespace kelbar {

template <typename Runs>
bool recordPatternWith(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                       int32_t runCount) {
  if (runCount < 1 || firstPixel < 0 || firstPixel >= rowEnd) return false;
  for (int32_t k = 0; k < runCount; ++k) counters[k] = 0;
  int32_t x = firstPixel;
  for (int32_t p = 0;; ++p) {
    const int32_t end = Runs::runEnd(row, x, rowEnd);
    counters[p] = end - x;
    // The row's end cuts the last run short; any earlier run is a failure.
    if (end == rowEnd) return p == runCount - 1;
    // The pixel at end begins the run after this one.
    if (p + 1 == runCount) return true;
    x = end;
  }
}

template bool recordPatternWith<BitRowPixelRuns>(const uint8_t*, int32_t, int32_t, int32_t*,
                                                 int32_t);
template bool recordPatternWith<BitRowFastRuns>(const uint8_t*, int32_t, int32_t, int32_t*,
                                                int32_t);

bool recordPattern(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                   int32_t runCount) {
  return recordPatternWith<BitRowFastRuns>(row, firstPixel, rowEnd, counters, runCount);
}

bool recordPatternScalar(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                         int32_t runCount) {
  return recordPatternWith<BitRowPixelRuns>(row, firstPixel, rowEnd, counters, runCount);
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

}  // namespace

int32_t patternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                             int32_t maxBarVariance) {
  if (runCount < 1) return kNoMatch;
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

  // Runs of the same colour and the same width must agree to within three
  // quarters of a module.
  for (int32_t i = 0; i < runCount; ++i) {
    for (int32_t j = i + 2; j < runCount; j += 2) {
      if (pattern[i] == pattern[j] && pairDiffers(counters[i], counters[j], scale.pairThreshold)) {
        return kNoMatch;
      }
    }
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

}  // namespace kelbar
