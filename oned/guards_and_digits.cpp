#include "oned/guards_and_digits.h"

#include "oned/run_pattern.h"
#include "oned/upc_ean_pattern_table.h"

namespace kelbar {

namespace {

// A single run may deviate by up to 179/256 of a module; a whole guard or
// digit must score strictly below 107 (about 0.42).
constexpr int32_t kMaxSingleVariance = 179;
constexpr int32_t kMaxAverageVariance = 107;
constexpr int32_t kMaxGuardRuns = 10;

}  // namespace

int32_t matchDigit(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, int32_t patternCount,
                   int32_t* range) {
  int32_t counters[kDigitPatternWidths];
  if (!recordPattern(row, firstPixel, rowEnd, counters, kDigitPatternWidths)) return -1;
  const int32_t count =
      patternCount < kAllDigitPatternCount ? patternCount : kAllDigitPatternCount;
  int32_t bestScore = kMaxAverageVariance;
  int32_t bestIndex = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t score =
        patternMatchVariance(counters, upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * i,
                             kDigitPatternWidths, kMaxSingleVariance);
    // Strictly better only: set A wins a tie with set B.
    if (score < bestScore) {
      bestScore = score;
      bestIndex = i;
    }
  }
  if (bestIndex < 0) return -1;
  range[0] = firstPixel;
  range[1] = firstPixel + counters[0] + counters[1] + counters[2] + counters[3];
  return bestIndex;
}

bool locateGuard(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                 const int32_t* pattern, int32_t patternLength, int32_t* range) {
  if (patternLength < 2 || patternLength > kMaxGuardRuns || firstPixel < 0) return false;
  // The guard's first run has the colour whiteFirst names.
  const bool firstBlack = !whiteFirst;
  int32_t x = firstPixel;
  while (x < rowEnd && (row[x] != 0) != firstBlack) ++x;
  if (x >= rowEnd) return false;

  int32_t counters[kMaxGuardRuns] = {};
  int32_t guardStart = x;
  bool black = firstBlack;
  int32_t p = 0;
  for (; x < rowEnd; ++x) {
    if ((row[x] != 0) == black) {
      ++counters[p];
      continue;
    }
    if (p == patternLength - 1) {
      // A window is scored only once the pixel after its last run is seen.
      if (patternMatchVariance(counters, pattern, patternLength, kMaxSingleVariance) <
          kMaxAverageVariance) {
        range[0] = guardStart;
        range[1] = x;
        return true;
      }
      // Drop two runs, so that the window still opens with the first colour.
      guardStart += counters[0] + counters[1];
      for (int32_t k = 2; k < patternLength; ++k) counters[k - 2] = counters[k];
      counters[patternLength - 2] = 0;
      counters[patternLength - 1] = 0;
      p = patternLength - 2;
    } else {
      ++p;
    }
    counters[p] = 1;
    black = !black;
  }
  return false;
}

}  // namespace kelbar
