#include "oned/guards_and_digits.h"

#include "oned/bit_row_runs.h"
#include "oned/pattern_scale.h"
#include "oned/run_pattern.h"
#include "oned/upc_ean_pattern_table.h"

namespace kelbar {

namespace {

// A single run may deviate by up to 179/256 of a module; a whole guard or
// digit must score strictly below 107 (about 0.42).
constexpr int32_t kMaxSingleVariance = 179;
constexpr int32_t kMaxAverageVariance = 107;
constexpr int32_t kMaxGuardRuns = 10;

// Whether a window of runs fits a guard whose runs are all one module wide, as
// every guard of the table is: exactly patternMatchVariance (runs, all ones,
// kRuns, kMaxSingleVariance) < kMaxAverageVariance, with the division by the
// module count a constant one and the score's division replaced by the
// equivalent comparison sum < kMaxAverageVariance * total.
template <int32_t kRuns>
bool fitsUnitGuard(const int32_t* runs) {
  int64_t total = 0;
  for (int32_t k = 0; k < kRuns; ++k) total += runs[k];
  if (total < kRuns) return false;
  const PatternScale scale = patternScale(total, kRuns, kMaxSingleVariance);
  // Runs of the same colour agree to within three quarters of a module.
  for (int32_t i = 0; i < kRuns; ++i) {
    for (int32_t j = i + 2; j < kRuns; j += 2) {
      if (pairDiffers(runs[i], runs[j], scale.pairThreshold)) return false;
    }
  }
  int64_t sum = 0;
  for (int32_t k = 0; k < kRuns; ++k) {
    const int64_t deviation = runDeviation(runs[k], 1, scale.unit);
    if (deviation > scale.limit) return false;
    sum += deviation;
  }
  return sum < kMaxAverageVariance * total;
}

// The guard lengths of the table with all-one patterns, or 0 for any other pattern.
int32_t unitGuardLength(const int32_t* pattern, int32_t patternLength) {
  if (patternLength != 3 && patternLength != 5 && patternLength != 6) return 0;
  for (int32_t k = 0; k < patternLength; ++k) {
    if (pattern[k] != 1) return 0;
  }
  return patternLength;
}

// Whether a full window fits the guard: the specialised test for the unit
// guards when the reader takes the exact shortcuts, the exact score otherwise.
template <typename Runs>
bool windowFitsGuard(const int32_t* runs, const int32_t* pattern, int32_t patternLength,
                     int32_t unitGuard) {
  if (Runs::kExactShortcuts) {
    if (unitGuard == 3) return fitsUnitGuard<3>(runs);
    if (unitGuard == 5) return fitsUnitGuard<5>(runs);
    if (unitGuard == 6) return fitsUnitGuard<6>(runs);
  }
  return patternMatchVariance(runs, pattern, patternLength, kMaxSingleVariance) <
         kMaxAverageVariance;
}

// The exact score of four runs against the digit patterns, which all have 7
// modules: the unit, the limit and the pair threshold are the same for every
// pattern, so they are computed once. admits is false exactly when
// patternMatchVariance would find fewer pixels than modules or a run beyond the
// limit, which turns down most patterns; score then gives its value for an
// admitted pattern (a sum of four deviations within the limit is far below the
// no-match value).
class DigitScreen {
 public:
  explicit DigitScreen(const int32_t runs[kDigitPatternWidths]) {
    total_ = 0;
    for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
      total_ += runs[k];
      runs_[k] = runs[k];
    }
    scale_ = patternScale(total_, kDigitModules, kMaxSingleVariance);
  }

  bool admits(const int32_t pattern[kDigitPatternWidths]) const {
    if (total_ < kDigitModules) return false;
    for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
      if (runDeviation(runs_[k], pattern[k], scale_.unit) > scale_.limit) return false;
    }
    return true;
  }

  int32_t score(const int32_t pattern[kDigitPatternWidths]) const {
    // Runs of the same colour and the same width agree to within three quarters
    // of a module.
    for (int32_t i = 0; i < 2; ++i) {
      if (pattern[i] == pattern[i + 2] &&
          pairDiffers(runs_[i], runs_[i + 2], scale_.pairThreshold)) {
        return kNoMatch;
      }
    }
    int64_t sum = 0;
    for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
      sum += runDeviation(runs_[k], pattern[k], scale_.unit);
    }
    return static_cast<int32_t>(sum / total_);
  }

 private:
  static constexpr int64_t kDigitModules = 7;
  int64_t runs_[kDigitPatternWidths];
  int64_t total_;
  PatternScale scale_;
};

// locateGuardWith for the three-run unit guard from x, the first pixel of the
// guard's colour, with the window held in three counters.
template <typename Runs>
bool locateThreeRunGuard(const uint8_t* row, int32_t rowEnd, int32_t x, int32_t* range) {
  int32_t runs[3];
  int32_t guardStart = x;
  int32_t end = Runs::runEnd(row, x, rowEnd);
  runs[0] = end - x;
  for (;;) {
    for (int32_t k = 1; k < 3; ++k) {
      if (end == rowEnd) return false;
      x = end;
      end = Runs::runEnd(row, x, rowEnd);
      runs[k] = end - x;
    }
    if (end == rowEnd) return false;
    if (fitsUnitGuard<3>(runs)) {
      range[0] = guardStart;
      range[1] = end;
      return true;
    }
    guardStart += runs[0] + runs[1];
    runs[0] = runs[2];
  }
}

}  // namespace

template <typename Runs>
int32_t matchDigitWith(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, int32_t patternCount,
                       int32_t* range) {
  int32_t counters[kDigitPatternWidths];
  if (!recordPatternWith<Runs>(row, firstPixel, rowEnd, counters, kDigitPatternWidths)) return -1;
  const int32_t count = patternCount < kAllDigitPatternCount ? patternCount : kAllDigitPatternCount;
  int32_t bestScore = kMaxAverageVariance;
  int32_t bestIndex = -1;
  const DigitScreen screen(counters);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* pattern = upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * i;
    int32_t score;
    if (Runs::kExactShortcuts) {
      if (!screen.admits(pattern)) continue;
      score = screen.score(pattern);
    } else {
      score = patternMatchVariance(counters, pattern, kDigitPatternWidths, kMaxSingleVariance);
    }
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

template <typename Runs>
bool locateGuardWith(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                     const int32_t* pattern, int32_t patternLength, int32_t* range) {
  if (patternLength < 2 || patternLength > kMaxGuardRuns || firstPixel < 0) return false;
  // The guard's first run has the colour whiteFirst names.
  const bool firstBlack = !whiteFirst;
  int32_t x = firstPixel;
  if (x < rowEnd && (row[x] != 0) != firstBlack) x = Runs::runEnd(row, x, rowEnd);
  if (x >= rowEnd) return false;

  const int32_t unitGuard = unitGuardLength(pattern, patternLength);
  if (Runs::kExactShortcuts && unitGuard == 3) {
    return locateThreeRunGuard<Runs>(row, rowEnd, x, range);
  }
  int32_t counters[kMaxGuardRuns] = {};
  int32_t guardStart = x;
  int32_t p = 0;
  for (;;) {
    const int32_t end = Runs::runEnd(row, x, rowEnd);
    counters[p] = end - x;
    if (end == rowEnd) return false;
    // The colour changes at end.
    if (p == patternLength - 1) {
      // A window is scored only once the pixel after its last run is seen.
      if (windowFitsGuard<Runs>(counters, pattern, patternLength, unitGuard)) {
        range[0] = guardStart;
        range[1] = end;
        return true;
      }
      // Drop two runs, so that the window still opens with the first colour.
      guardStart += counters[0] + counters[1];
      // The counters past the window hold 0, so a shift of the whole array
      // clears the last two of the window.
      for (int32_t k = 2; k < kMaxGuardRuns; ++k) counters[k - 2] = counters[k];
      counters[kMaxGuardRuns - 2] = 0;
      counters[kMaxGuardRuns - 1] = 0;
      p = patternLength - 2;
    } else {
      ++p;
    }
    x = end;
  }
}

template int32_t matchDigitWith<BitRowPixelRuns>(const uint8_t*, int32_t, int32_t, int32_t,
                                                 int32_t*);
template int32_t matchDigitWith<BitRowFastRuns>(const uint8_t*, int32_t, int32_t, int32_t,
                                                int32_t*);
template bool locateGuardWith<BitRowPixelRuns>(const uint8_t*, int32_t, int32_t, bool,
                                               const int32_t*, int32_t, int32_t*);
template bool locateGuardWith<BitRowFastRuns>(const uint8_t*, int32_t, int32_t, bool,
                                              const int32_t*, int32_t, int32_t*);

int32_t matchDigit(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, int32_t patternCount,
                   int32_t* range) {
  return matchDigitWith<BitRowFastRuns>(row, rowEnd, firstPixel, patternCount, range);
}

int32_t matchDigitScalar(const uint8_t* row, int32_t rowEnd, int32_t firstPixel,
                         int32_t patternCount, int32_t* range) {
  return matchDigitWith<BitRowPixelRuns>(row, rowEnd, firstPixel, patternCount, range);
}

bool locateGuard(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                 const int32_t* pattern, int32_t patternLength, int32_t* range) {
  return locateGuardWith<BitRowFastRuns>(row, rowEnd, firstPixel, whiteFirst, pattern,
                                         patternLength, range);
}

bool locateGuardScalar(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                       const int32_t* pattern, int32_t patternLength, int32_t* range) {
  return locateGuardWith<BitRowPixelRuns>(row, rowEnd, firstPixel, whiteFirst, pattern,
                                          patternLength, range);
}

}  // namespace kelbar
