#pragma once
// How a window of runs is scored as a UPC/EAN digit or guard: the two
// thresholds, and the exact shortcuts the fast forms take, each giving what
// patternMatchVariance against the threshold gives.
#include <cstdint>

#include "oned/pattern_scale.h"
#include "oned/run_pattern.h"
#include "oned/upc_ean_pattern_table.h"

namespace kelbar {

// A single run may deviate by up to 179/256 of a module; a whole guard or
// digit must score strictly below 107 (about 0.42).
constexpr int32_t kMaxSingleVariance = 179;
constexpr int32_t kMaxAverageVariance = 107;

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
inline int32_t unitGuardLength(const int32_t* pattern, int32_t patternLength) {
  if (patternLength != 3 && patternLength != 5 && patternLength != 6) return 0;
  for (int32_t k = 0; k < patternLength; ++k) {
    if (pattern[k] != 1) return 0;
  }
  return patternLength;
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

  // patternMatchVariance for an admitted pattern (a sum of four deviations
  // within the limit is far below the no-match value).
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
  int64_t runs_[kDigitPatternWidths];
  int64_t total_;
  PatternScale scale_;
};

}  // namespace kelbar
