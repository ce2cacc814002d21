#pragma once
// The ratio screen of four windows at once with NEON.
#include <arm_neon.h>

#include <cstdint>

#include "qrcode/finder_proportions.h"

namespace kelbar {
namespace neon {

// Bit j: ratioMayMatch of the window starts[2j .. 2j + 5]; reads starts[0 .. 11],
// every second start into a register of its own. Below the total limit no
// product reaches 2^24; lanes with larger totals pass whatever theirs give.
inline uint32_t screenFourWindows(const int32_t* starts) {
  const int32x4x2_t s0 = vld2q_s32(starts), s2 = vld2q_s32(starts + 2);
  const int32x4x2_t s4 = vld2q_s32(starts + 4);
  // pk: the k-th start of each window.
  const int32x4_t p0 = s0.val[0], p1 = s0.val[1], p2 = s2.val[0], p3 = s2.val[1];
  const int32x4_t p4 = s4.val[0], p5 = s4.val[1];
  const int32x4_t total = vsubq_s32(p5, p0);
  const int32x4_t outer = vabsq_s32(vsubq_s32(vsubq_s32(p1, p0), vsubq_s32(p5, p4)));
  const int32x4_t white = vabsq_s32(vsubq_s32(vsubq_s32(p2, p1), vsubq_s32(p4, p3)));
  const int32x4_t centre = vmulq_n_s32(vsubq_s32(p3, p2), 70);
  const uint32x4_t pairs =
      vandq_u32(vcltq_s32(vmulq_n_s32(outer, 10), total), vcltq_s32(vmulq_n_s32(white, 10), total));
  const uint32x4_t middle = vandq_u32(vcgtq_s32(centre, vmulq_n_s32(total, 23)),
                                      vcltq_s32(centre, vmulq_n_s32(total, 37)));
  const uint32x4_t enough = vcgtq_s32(total, vdupq_n_s32(6));
  const uint32x4_t large = vcgeq_s32(total, vdupq_n_s32(static_cast<int32_t>(kScreenedTotalLimit)));
  // One bit per lane, summed across.
  const uint32_t laneBits[4] = {1, 2, 4, 8};
  const uint32x4_t bits =
      vandq_u32(vorrq_u32(vandq_u32(vandq_u32(pairs, middle), enough), large), vld1q_u32(laneBits));
  const uint32x2_t halves = vadd_u32(vget_low_u32(bits), vget_high_u32(bits));
  return vget_lane_u32(vpadd_u32(halves, halves), 0);
}

}  // namespace neon
}  // namespace kelbar
