#pragma once
// The ratio screen of four windows at once with SSE2.
#include <emmintrin.h>

#include <cstdint>

#include "qrcode/finder_proportions.h"

namespace kelbar {
namespace sse2 {

inline __m128i loadStarts(const int32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Lanes 0 and 2 of a, then of b; and lanes 1 and 3: every second start.
inline __m128i evenLanes(__m128i a, __m128i b) {
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
inline __m128i oddLanes(__m128i a, __m128i b) {
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Bit j: ratioMayMatch of the window starts[2j .. 2j + 5]; reads starts[0 .. 11].
// The comparisons are made in floats, exact below the total limit, where every
// value and product stays under 2^24; lanes with larger totals pass.
inline uint32_t screenFourWindows(const int32_t* starts) {
  const __m128i s0 = loadStarts(starts), s2 = loadStarts(starts + 2);
  const __m128i s4 = loadStarts(starts + 4), s6 = loadStarts(starts + 6);
  const __m128i s8 = loadStarts(starts + 8);
  // pk: the k-th start of each window.
  const __m128i p0 = evenLanes(s0, s4), p1 = oddLanes(s0, s4);
  const __m128i p2 = evenLanes(s2, s6), p3 = oddLanes(s2, s6);
  const __m128i p4 = evenLanes(s4, s8), p5 = oddLanes(s4, s8);
  const __m128i total = _mm_sub_epi32(p5, p0);
  const __m128i outer = _mm_sub_epi32(_mm_sub_epi32(p1, p0), _mm_sub_epi32(p5, p4));
  const __m128i white = _mm_sub_epi32(_mm_sub_epi32(p2, p1), _mm_sub_epi32(p4, p3));
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 ten = _mm_set1_ps(10.0f);
  const __m128 t = _mm_cvtepi32_ps(total);
  const __m128 o = _mm_mul_ps(_mm_and_ps(_mm_cvtepi32_ps(outer), magnitude), ten);
  const __m128 w = _mm_mul_ps(_mm_and_ps(_mm_cvtepi32_ps(white), magnitude), ten);
  const __m128 c = _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(p3, p2)), _mm_set1_ps(70.0f));
  const __m128 pairs = _mm_and_ps(_mm_cmplt_ps(o, t), _mm_cmplt_ps(w, t));
  const __m128 centre = _mm_and_ps(_mm_cmpgt_ps(c, _mm_mul_ps(t, _mm_set1_ps(23.0f))),
                                   _mm_cmplt_ps(c, _mm_mul_ps(t, _mm_set1_ps(37.0f))));
  const __m128 enough = _mm_cmpgt_ps(t, _mm_set1_ps(6.0f));
  const __m128i large =
      _mm_cmpgt_epi32(total, _mm_set1_epi32(static_cast<int32_t>(kScreenedTotalLimit - 1)));
  return static_cast<uint32_t>(_mm_movemask_ps(
      _mm_or_ps(_mm_and_ps(_mm_and_ps(pairs, centre), enough), _mm_castsi128_ps(large))));
}

}  // namespace sse2
}  // namespace kelbar
