#pragma once
// The ratio test of five run lengths. Inline, since the row scan runs it at
// about every second edge of a busy row.
#include <cstdint>

namespace kelbar {

// The sum of five run lengths, in 64 bits.
inline int64_t runTotal(const int32_t runs[5]) {
  return int64_t{runs[0]} + runs[1] + runs[2] + runs[3] + runs[4];
}

// True when the five run lengths stand in the ratio 1 : 1 : 3 : 1 : 1 within
// 0.7 of a module for the centre run and for each pair of matching runs.
inline bool proportionsMatch(const int32_t runs[5]) {
  if (runs[0] == 0 || runs[1] == 0 || runs[2] == 0 || runs[3] == 0 || runs[4] == 0) return false;
  const int64_t total = runTotal(runs);
  if (total < 7) return false;
  // One module with 8 fractional bits; 64-bit, since total * 256 leaves 32 bits
  // from totals of 2^23 pixels on.
  const int64_t unit = total * 256 / 7;
  const float tolerance = static_cast<float>(unit) * 0.7f;
  const auto within = [tolerance](int64_t deviation) {
    return static_cast<float>(deviation < 0 ? -deviation : deviation) < tolerance;
  };
  // The centre run is three modules; outer runs and white runs are pairwise
  // equal. All within the same 0.7 of a module.
  return within(3 * unit - 256 * int64_t{runs[2]}) && within(256 * (int64_t{runs[0]} - runs[4])) &&
         within(256 * (int64_t{runs[1]} - runs[3]));
}

// A necessary condition for proportionsMatch in integers, without the division
// and the floats: each of its three deviations must be below one module, since
// the tolerance, 0.7 of a module, rounds to less than one. With T the total and
// a module 256 T / 7 truncated by less than 1, that asks 7 |runs[0] - runs[4]|
// < T, 7 |runs[1] - runs[3]| < T, 7 runs[2] < 4 T and 1792 runs[2] > 512 T - 14.
// All four are tested without a branch: in a busy row each is a coin toss.
inline bool ratioMayMatch(const int32_t runs[5]) {
  const int64_t total = runTotal(runs);
  const int64_t outer = int64_t{runs[0]} - runs[4];
  const int64_t white = int64_t{runs[1]} - runs[3];
  const int64_t centre = runs[2];
  return (7 * (outer < 0 ? -outer : outer) < total) & (7 * (white < 0 ? -white : white) < total) &
         (7 * centre < 4 * total) & (1792 * centre > 512 * total - 14);
}

}  // namespace kelbar
