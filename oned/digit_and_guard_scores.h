#pragma once
// How a window of runs is scored as a UPC/EAN digit or guard: the two
// thresholds, and the exact shortcuts the fast forms take, each giving what
// patternMatchVariance against the threshold gives.
#include <cstdint>

#include "common/simd.h"
#include "oned/pattern_scale.h"
#include "oned/run_pattern.h"
#include "oned/upc_ean_pattern_table.h"

#if defined(KELBAR_SIMD_SSE2)
#include <emmintrin.h>
#elif defined(KELBAR_SIMD_NEON)
#include <arm_neon.h>
#endif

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

// Sets bit i of marks for each window i of three runs [starts[k], starts[k +
// 1]), 0 <= i <= runs - 3, that fits the three-run unit guard: four windows at
// a time in SIMD lanes where every total stays below 2^16 pixels (then each
// quantity of fitsUnitGuard<3> fits 31 bits), one at a time otherwise.
void markUnitGuardWindows(const int32_t* starts, int32_t runs, uint64_t* marks);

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
constexpr int32_t kRunSets = 1 << kDigitPatternWidths;

// Bit i of patterns[w - 1][m] is set when every run k at which digit pattern i
// is w modules wide has bit k of m set: the patterns that the set m of runs
// admitting width w lets through.
struct DigitsByWidth {
  uint32_t patterns[kWidestDigitRun][kRunSets];
};

constexpr DigitsByWidth digitsByWidth() {
  DigitsByWidth table{};
  for (int32_t w = 1; w <= kWidestDigitRun; ++w) {
    for (int32_t m = 0; m < kRunSets; ++m) {
      for (int32_t i = 0; i < kAllDigitPatternCount; ++i) {
        bool admitted = true;
        for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
          const int32_t width = upcEanPatternTable[kDigitPatterns + kDigitPatternWidths * i + k];
          if (width == w && ((m >> k) & 1) == 0) admitted = false;
        }
        if (admitted) table.patterns[w - 1][m] |= uint32_t{1} << i;
      }
    }
  }
  return table;
}

inline constexpr DigitsByWidth kDigitsByWidth = digitsByWidth();

constexpr bool digitRunsAreOneToFourModules() {
  for (int32_t i = 0; i < kAllDigitPatternCount * kDigitPatternWidths; ++i) {
    const int32_t w = upcEanPatternTable[kDigitPatterns + i];
    if (w < 1 || w > kWidestDigitRun) return false;
  }
  return true;
}
static_assert(digitRunsAreOneToFourModules(), "a digit's runs are 1 to 4 modules wide");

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
  // down for fewer pixels than modules or for a run beyond the limit: for each
  // width w, the runs within the limit of w modules (w * unit in [low, low +
  // 2 * limit]) pick the patterns whose runs of that width are all among them.
  uint32_t admitted() const {
    if (total_ < kDigitModules) return 0;
    uint32_t runsWithin[kWidestDigitRun];
#if defined(KELBAR_SIMD_SSE2) || defined(KELBAR_SIMD_NEON)
    if (total_ < kSmallTotal) {
      runsWithinSimd(runsWithin);
    } else {
      runsWithinScalar(runsWithin);
    }
#else
    runsWithinScalar(runsWithin);
#endif
    uint32_t patterns = ~uint32_t{0};
    for (int32_t w = 0; w < kWidestDigitRun; ++w) {
      patterns &= kDigitsByWidth.patterns[w][runsWithin[w]];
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
  // Below this total every quantity of the screen fits 31 bits: runs * 256
  // and 4 * unit stay below 2^30.
  static constexpr int64_t kSmallTotal = int64_t{1} << 22;

  void runsWithinScalar(uint32_t runsWithin[kWidestDigitRun]) const {
    const uint64_t span = static_cast<uint64_t>(2 * scale_.limit);
    for (int32_t w = 1; w <= kWidestDigitRun; ++w) {
      uint32_t runs = 0;
      for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
        const int64_t d = w * scale_.unit - (runs_[k] * kFixedPointOne - scale_.limit);
        runs |= static_cast<uint32_t>(static_cast<uint64_t>(d) <= span) << k;
      }
      runsWithin[w - 1] = runs;
    }
  }

#if defined(KELBAR_SIMD_SSE2)
  // The four runs in the lanes, one width at a time; the unsigned comparison
  // d <= span as a signed one with both sign bits flipped.
  void runsWithinSimd(uint32_t runsWithin[kWidestDigitRun]) const {
    const int32_t limit = static_cast<int32_t>(scale_.limit);
    const __m128i low = _mm_sub_epi32(
        _mm_slli_epi32(
            _mm_set_epi32(static_cast<int32_t>(runs_[3]), static_cast<int32_t>(runs_[2]),
                          static_cast<int32_t>(runs_[1]), static_cast<int32_t>(runs_[0])),
            kFixedPointBits),
        _mm_set1_epi32(limit));
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    const __m128i above = _mm_xor_si128(_mm_set1_epi32(2 * limit + 1), sign);
    for (int32_t w = 1; w <= kWidestDigitRun; ++w) {
      const __m128i d = _mm_sub_epi32(_mm_set1_epi32(static_cast<int32_t>(w * scale_.unit)), low);
      const __m128i within = _mm_cmpgt_epi32(above, _mm_xor_si128(d, sign));
      runsWithin[w - 1] = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(within)));
    }
  }
#elif defined(KELBAR_SIMD_NEON)
  // The four runs in the lanes, one width at a time.
  void runsWithinSimd(uint32_t runsWithin[kWidestDigitRun]) const {
    const int32_t limit = static_cast<int32_t>(scale_.limit);
    const int32_t runs[kDigitPatternWidths] = {
        static_cast<int32_t>(runs_[0]), static_cast<int32_t>(runs_[1]),
        static_cast<int32_t>(runs_[2]), static_cast<int32_t>(runs_[3])};
    const int32x4_t low =
        vsubq_s32(vshlq_n_s32(vld1q_s32(runs), kFixedPointBits), vdupq_n_s32(limit));
    const uint32x4_t span = vdupq_n_u32(static_cast<uint32_t>(2 * limit));
    const uint32_t laneBits[kDigitPatternWidths] = {1, 2, 4, 8};
    const uint32x4_t bits = vld1q_u32(laneBits);
    for (int32_t w = 1; w <= kWidestDigitRun; ++w) {
      const int32x4_t d = vsubq_s32(vdupq_n_s32(static_cast<int32_t>(w * scale_.unit)), low);
      const uint32x4_t within = vandq_u32(vcleq_u32(vreinterpretq_u32_s32(d), span), bits);
#if defined(__aarch64__)
      runsWithin[w - 1] = vaddvq_u32(within);
#else
      const uint32x2_t pairs = vpadd_u32(vget_low_u32(within), vget_high_u32(within));
      runsWithin[w - 1] = vget_lane_u32(vpadd_u32(pairs, pairs), 0);
#endif
    }
  }
#endif

  int64_t runs_[kDigitPatternWidths];
  int64_t total_;
  PatternScale scale_;
};

}  // namespace kelbar
