#pragma once
// Mirroring a BitRow in place for the row decoder's second pass: pixels i and
// width - 1 - i exchanged for every i below width / 2.
#include <cstdint>

#include "common/simd.h"

#if defined(KELBAR_SIMD_SSE2)
#include <emmintrin.h>
#elif defined(KELBAR_SIMD_NEON)
#include <arm_neon.h>
#endif

namespace kelbar {

// Reverses row[first .. last] pixel by pixel; nothing when last <= first.
inline void mirrorBetween(uint8_t* row, int32_t first, int32_t last) {
  for (; first < last; ++first, --last) {
    const uint8_t t = row[first];
    row[first] = row[last];
    row[last] = t;
  }
}

// The definition.
inline void mirrorRowScalar(uint8_t* row, int32_t width) {
  if (width > 1) mirrorBetween(row, 0, width - 1);
}

#if defined(KELBAR_SIMD_SSE2)
// Exchanges the 16 bytes at a and at b, each reversed: 32-bit lanes, then
// 16-bit halves, then bytes.
inline void exchangeReversed(uint8_t* a, uint8_t* b) {
  auto reversed = [](__m128i v) {
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  };
  __m128i* blockA = reinterpret_cast<__m128i*>(a);
  __m128i* blockB = reinterpret_cast<__m128i*>(b);
  const __m128i bytesA = _mm_loadu_si128(blockA);
  const __m128i bytesB = _mm_loadu_si128(blockB);
  _mm_storeu_si128(blockA, reversed(bytesB));
  _mm_storeu_si128(blockB, reversed(bytesA));
}
#elif defined(KELBAR_SIMD_NEON)
// Exchanges the 16 bytes at a and at b, each reversed: each half reversed,
// then the halves exchanged.
inline void exchangeReversed(uint8_t* a, uint8_t* b) {
  auto reversed = [](uint8x16_t v) {
    const uint8x16_t halves = vrev64q_u8(v);
    return vcombine_u8(vget_high_u8(halves), vget_low_u8(halves));
  };
  const uint8x16_t bytesA = vld1q_u8(a);
  const uint8x16_t bytesB = vld1q_u8(b);
  vst1q_u8(a, reversed(bytesB));
  vst1q_u8(b, reversed(bytesA));
}
#endif

// As mirrorRowScalar: blocks of 16 bytes from both ends, while they do not
// overlap, exchanged reversed, the middle pixel by pixel.
inline void mirrorRow(uint8_t* row, int32_t width) {
#if defined(KELBAR_SIMD_SSE2) || defined(KELBAR_SIMD_NEON)
  if (width < 2) return;
  int32_t front = 0;
  int32_t back = width - 16;
  while (back - front >= 16) {
    exchangeReversed(row + front, row + back);
    front += 16;
    back -= 16;
  }
  mirrorBetween(row, front, back + 15);
#else
  mirrorRowScalar(row, width);
#endif
}

}  // namespace kelbar
