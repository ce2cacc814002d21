#pragma once
// The arithmetic every score of runs against a width pattern shares: the module
// width in fixed point, the threshold for runs of the same colour and width,
// and the largest deviation of a single run. Evaluated in 64 bits: the 32-bit
// result wherever that does not overflow.
#include <cstdint>

namespace kelbar {

// Widths are compared in fixed point with 8 fractional bits: 256 stands for one
// pixel, or for one module where a tolerance is meant.
constexpr int32_t kFixedPointBits = 8;
constexpr int64_t kFixedPointOne = int64_t{1} << kFixedPointBits;

struct PatternScale {
  int64_t unit;           // one module in pixels, fixed point, truncated
  int64_t pairThreshold;  // three quarters of a module
  int64_t limit;          // the largest deviation a single run may have
};

// Runs totalling `total` pixels against a pattern of `modules` modules
// (total >= modules >= 1), a single run allowed maxBarVariance / 256 of a
// module off its width.
constexpr PatternScale patternScale(int64_t total, int64_t modules, int64_t maxBarVariance) {
  const int64_t unit = (total << kFixedPointBits) / modules;
  return {unit, (3 * unit) >> 2, (unit * maxBarVariance) >> kFixedPointBits};
}

constexpr int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// How far a run of `run` pixels lies from `width` modules, in fixed point,
// signed: two runs of one width differ by as much as their residuals do.
constexpr int64_t runResidual(int64_t run, int64_t width, int64_t unit) {
  return run * kFixedPointOne - width * unit;
}

constexpr int64_t runDeviation(int64_t run, int64_t width, int64_t unit) {
  return magnitude(runResidual(run, width, unit));
}

// Whether two runs of the same colour and width differ too much to match.
constexpr bool pairDiffers(int64_t a, int64_t b, int64_t pairThreshold) {
  return magnitude(a - b) * kFixedPointOne >= pairThreshold;
}

}  // namespace kelbar
