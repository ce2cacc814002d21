// Marks which windows of three runs fit the three-run unit guard (the start
// guard, and the end guard of EAN-13 and EAN-8), for the start-guard search
// over a list of the whole row.
#include <cstdint>

#include "common/simd.h"
#include "oned/digit_and_guard_scores.h"

#if defined(KELBAR_SIMD_SSE2)
#include <emmintrin.h>
#elif defined(KELBAR_SIMD_NEON)
#include <arm_neon.h>
#endif

namespace kelbar {

namespace {

void markOneWindow(const int32_t* starts, int32_t i, uint64_t* marks) {
  const int32_t widths[3] = {starts[i + 1] - starts[i], starts[i + 2] - starts[i + 1],
                             starts[i + 3] - starts[i + 2]};
  if (fitsUnitGuard<3>(widths)) marks[i >> 6] |= uint64_t{1} << (i & 63);
}

#if defined(KELBAR_SIMD_SSE2) || defined(KELBAR_SIMD_NEON)
// Four windows at a time: a row narrower than this keeps every quantity of the
// test within 31 bits (the unit below 2^23, the limit's product below 2^31).
constexpr int32_t kLaneWidth = 1 << 16;
#endif

// fitsUnitGuard<3> of windows i .. i + 3 from starts[i .. i + 6], as bits 0-3,
// for totals below 2^16: unit = (256 T) / 3 = 85 T + T / 3.
#if defined(KELBAR_SIMD_SSE2)
__m128i magnitude(__m128i v) {
  const __m128i sign = _mm_srai_epi32(v, 31);
  return _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
}

uint32_t fourWindows(const int32_t* starts) {
  auto load = [&](int32_t k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + k));
  };
  const __m128i s1 = load(1);
  const __m128i s2 = load(2);
  const __m128i a = _mm_sub_epi32(s1, load(0));
  const __m128i b = _mm_sub_epi32(s2, s1);
  const __m128i c = _mm_sub_epi32(load(3), s2);
  const __m128i t = _mm_add_epi32(_mm_add_epi32(a, b), c);
  // T / 3 for T below 2^16: (T * 0xAAAB) >> 17, the high half of a 16-bit product.
  const __m128i third = _mm_srli_epi32(_mm_mulhi_epu16(t, _mm_set1_epi32(0xAAAB)), 1);
  const __m128i t85 = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(t, 6), _mm_slli_epi32(t, 4)),
                                    _mm_add_epi32(_mm_slli_epi32(t, 2), t));
  const __m128i unit = _mm_add_epi32(t85, third);
  const __m128i pairThreshold = _mm_srai_epi32(_mm_add_epi32(unit, _mm_slli_epi32(unit, 1)), 2);
  const __m128i unit179 = _mm_add_epi32(
      _mm_add_epi32(_mm_slli_epi32(unit, 7), _mm_slli_epi32(unit, 5)),
      _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(unit, 4), _mm_slli_epi32(unit, 1)), unit));
  const __m128i limit = _mm_srai_epi32(unit179, 8);
  const __m128i t107 =
      _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(t, 6), _mm_slli_epi32(t, 5)),
                    _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(t, 3), _mm_slli_epi32(t, 1)), t));
  const __m128i devA = magnitude(_mm_sub_epi32(_mm_slli_epi32(a, 8), unit));
  const __m128i devB = magnitude(_mm_sub_epi32(_mm_slli_epi32(b, 8), unit));
  const __m128i devC = magnitude(_mm_sub_epi32(_mm_slli_epi32(c, 8), unit));
  const __m128i pair = _mm_slli_epi32(magnitude(_mm_sub_epi32(a, c)), 8);
  const __m128i pairPasses = _mm_cmpgt_epi32(pairThreshold, pair);
  const __m128i sumBelow = _mm_cmpgt_epi32(t107, _mm_add_epi32(_mm_add_epi32(devA, devB), devC));
  const __m128i fits = _mm_andnot_si128(
      _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(devA, limit), _mm_cmpgt_epi32(devB, limit)),
                   _mm_cmpgt_epi32(devC, limit)),
      _mm_and_si128(pairPasses, sumBelow));
  return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(fits)));
}
#elif defined(KELBAR_SIMD_NEON)
uint32_t fourWindows(const int32_t* starts) {
  const int32x4_t s1 = vld1q_s32(starts + 1);
  const int32x4_t s2 = vld1q_s32(starts + 2);
  const int32x4_t a = vsubq_s32(s1, vld1q_s32(starts));
  const int32x4_t b = vsubq_s32(s2, s1);
  const int32x4_t c = vsubq_s32(vld1q_s32(starts + 3), s2);
  const int32x4_t t = vaddq_s32(vaddq_s32(a, b), c);
  // T / 3: the doubled high half of T * 0x2AAAAAAB, exact below 2^31.
  const int32x4_t unit = vmlaq_n_s32(vqdmulhq_n_s32(t, 0x2AAAAAAB), t, 85);
  const int32x4_t pairThreshold = vshrq_n_s32(vmulq_n_s32(unit, 3), 2);
  const int32x4_t limit = vshrq_n_s32(vmulq_n_s32(unit, kMaxSingleVariance), 8);
  const int32x4_t devA = vabdq_s32(vshlq_n_s32(a, 8), unit);
  const int32x4_t devB = vabdq_s32(vshlq_n_s32(b, 8), unit);
  const int32x4_t devC = vabdq_s32(vshlq_n_s32(c, 8), unit);
  const int32x4_t pair = vshlq_n_s32(vabdq_s32(a, c), 8);
  uint32x4_t fits = vcltq_s32(pair, pairThreshold);
  fits = vandq_u32(fits, vandq_u32(vcleq_s32(devA, limit), vcleq_s32(devB, limit)));
  fits = vandq_u32(fits, vcleq_s32(devC, limit));
  fits = vandq_u32(
      fits, vcltq_s32(vaddq_s32(vaddq_s32(devA, devB), devC), vmulq_n_s32(t, kMaxAverageVariance)));
  const uint32_t laneBits[4] = {1, 2, 4, 8};
  const uint32x4_t bits = vandq_u32(fits, vld1q_u32(laneBits));
#if defined(__aarch64__)
  return vaddvq_u32(bits);
#else
  const uint32x2_t pairs = vpadd_u32(vget_low_u32(bits), vget_high_u32(bits));
  return vget_lane_u32(vpadd_u32(pairs, pairs), 0);
#endif
}
#endif

}  // namespace

void markUnitGuardWindows(const int32_t* starts, int32_t runs, uint64_t* marks) {
  int32_t i = 0;
#if defined(KELBAR_SIMD_SSE2) || defined(KELBAR_SIMD_NEON)
  // No window is wider than the runs together.
  if (starts[runs] - starts[0] < kLaneWidth) {
    for (; runs - i >= 6; i += 4) marks[i >> 6] |= uint64_t{fourWindows(starts + i)} << (i & 63);
  }
#endif
  for (; i + 3 <= runs; ++i) markOneWindow(starts, i, marks);
}

}  // namespace kelbar
