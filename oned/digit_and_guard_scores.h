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
// equivalent comparison sum < kMaxAverageVariance * total. Inlined: the guard
// search runs it for every window.
template <int32_t kRuns>
[[gnu::always_inline]] inline bool fitsUnitGuard(const int32_t* runs) {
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

// The widest run of a digit pattern, in modules.
constexpr int32_t kWidestDigitRun = 4;
constexpr int32_t kDigitWidthSets = 1 << kWidestDigitRun;

// Bit i of patterns[k][m] is set when digit pattern i is w modules wide at run
// k with bit w - 1 of m set: the patterns that a set m of widths admits there.
struct DigitsByWidth {
  uint32_t patterns[kDigitPatternWidths][kDigitWidthSets];
};

constexpr DigitsByWidth digitsByWidth() {
  DigitsByWidth table{};
  for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
    for (int32_t m = 0; m < kDigitWidthSets; ++m) {
      for (int32_t i = 0; i < kAllDigitPatternCount; ++i) {
        const int32_t w = upcEanPatternTable[kDigitPatterns + kDigitPatternWidths * i + k];
        if (w >= 1 && w <= kWidestDigitRun && ((m >> (w - 1)) & 1) != 0) {
          table.patterns[k][m] |= uint32_t{1} << i;
        }
      }
    }
  }
  return table;
}

inline constexpr DigitsByWidth kDigitsByWidth = digitsByWidth();
static_assert(kDigitsByWidth.patterns[0][kDigitWidthSets - 1] == (1u << kAllDigitPatternCount) - 1,
              "every digit run is 1 to 4 modules wide");

// The exact score of four runs against the digit patterns, which all have 7
// modules: the unit, the limit and the pair threshold are the same for every
// pattern, so they are computed once, and the widths each run admits within
// the limit pick the patterns worth scoring.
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

  // Bit i set for each digit pattern i that patternMatchVariance does not turn
  // down for fewer pixels than modules or for a run beyond the limit.
  uint32_t admitted() const {
    if (total_ < kDigitModules) return 0;
    uint32_t patterns = ~uint32_t{0};
    for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
      // Width w is within the limit when w * unit lies in [low, low + 2 * limit].
      const int64_t low = runs_[k] * kFixedPointOne - scale_.limit;
      const uint64_t span = static_cast<uint64_t>(2 * scale_.limit);
      uint32_t widths = 0;
      for (int32_t w = 1; w <= kWidestDigitRun; ++w) {
        const bool within = static_cast<uint64_t>(w * scale_.unit - low) <= span;
        widths |= static_cast<uint32_t>(within) << (w - 1);
      }
      patterns &= kDigitsByWidth.patterns[k][widths];
    }
    return patterns;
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
