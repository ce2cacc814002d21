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

// Totals from this on pass the screen unexamined: below it, every product the
// screen forms stays under 2^24, exact in integer and float lanes alike.
constexpr int64_t kScreenedTotalLimit = int64_t{1} << 17;

// A necessary condition for proportionsMatch in integers, without the division
// and the floats: with T the total, the tolerance of 0.7 of a module is about a
// tenth of T, and the centre run three modules within it. The test asks T >= 7,
// 10 |runs[0] - runs[4]| < T, 10 |runs[1] - runs[3]| < T and
// 23 T < 70 runs[2] < 37 T; the truncated module and the rounded tolerance keep
// every match strictly inside these bounds for all T below kScreenedTotalLimit
// (checked total by total in the tests), and larger totals always pass. On
// the windows of a busy frame it passes the matches and hardly anything else.
inline bool ratioMayMatch(const int32_t runs[5]) {
  const int64_t total = runTotal(runs);
  if (total >= kScreenedTotalLimit) return true;
  const int64_t outer = int64_t{runs[0]} - runs[4];
  const int64_t white = int64_t{runs[1]} - runs[3];
  const int64_t centre = 70 * int64_t{runs[2]};
  // Without a branch between the five: in a busy row each is a coin toss.
  return (total >= 7) & (10 * (outer < 0 ? -outer : outer) < total) &
         (10 * (white < 0 ? -white : white) < total) & (centre > 23 * total) &
         (centre < 37 * total);
}

}  // namespace kelbar
