#pragma once
// The colour changes along one row of a PackedBitMatrix, a word at a time, and
// the positions where runs start, from which run lengths are differences. The
// positions are written with a count of trailing zeros per change, the
// definition; with SSE2 or NEON by a table lookup per byte of the word, eight
// positions written at once whatever the byte holds, so that no branch depends
// on how many changes there are.
#include <cstdint>

#include "common/simd.h"

#if defined(KELBAR_SIMD_SSE2)
#include <emmintrin.h>
#elif defined(KELBAR_SIMD_NEON)
#include <arm_neon.h>
#endif

namespace kelbar {

// Bit i is set where pixel i of `word` differs from the pixel before it; the
// top bit of `previous` is that pixel for bit 0.
inline uint32_t colourChanges(uint32_t word, uint32_t previous) {
  return word ^ (word << 1 | previous >> 31);
}

// Entries past the end of what a call reports that it may have written.
constexpr int32_t kChangePositionsSlack = 8;

// For every byte value: the positions of its set bits, lowest first, then
// padding; and how many there are.
struct ChangeBytes {
  uint8_t positions[256][8];
  uint8_t counts[256];
};
extern const ChangeBytes kChangeBytes;

// Writes base + i for every set bit i of `changes`, lowest first, and returns
// the end of what it wrote. With base = 32 w for word w and no bit at or past
// the width, every position fits in 32 bits.
inline int32_t* appendChangePositionsScalar(uint32_t changes, int32_t base, int32_t* out) {
  while (changes != 0) {
    *out++ = base + __builtin_ctz(changes);
    changes &= changes - 1;
  }
  return out;
}

// At most two changes: the words of long runs, where a lookup per byte would
// cost more than it saves.
inline bool fewChanges(uint32_t changes) {
  const uint32_t rest = changes & (changes - 1);
  return (rest & (rest - 1)) == 0;
}

// Writes two positions, of which the first `changes` holds count; the second
// written without a bit is base + 31, which still fits.
inline int32_t* appendFewChangePositions(uint32_t changes, int32_t base, int32_t* out) {
  if (changes == 0) return out;
  const uint32_t rest = changes & (changes - 1);
  out[0] = base + __builtin_ctz(changes);
  out[1] = base + __builtin_ctz(rest | 0x80000000u);
  return out + (rest != 0 ? 2 : 1);
}

// The same; may also write up to kChangePositionsSlack entries past the end it
// returns.
inline int32_t* appendChangePositions(uint32_t changes, int32_t base, int32_t* out) {
#if defined(KELBAR_SIMD_SSE2)
  if (fewChanges(changes)) return appendFewChangePositions(changes, base, out);
  const __m128i zero = _mm_setzero_si128();
  __m128i byteBase = _mm_set1_epi32(base);
  for (int32_t k = 0; k < 4; ++k, changes >>= 8) {
    const uint32_t byte = changes & 0xffu;
    const __m128i bytes = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kChangeBytes.positions[byte])), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi32(_mm_unpacklo_epi16(bytes, zero), byteBase));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                     _mm_add_epi32(_mm_unpackhi_epi16(bytes, zero), byteBase));
    out += kChangeBytes.counts[byte];
    byteBase = _mm_add_epi32(byteBase, _mm_set1_epi32(8));
  }
  return out;
#elif defined(KELBAR_SIMD_NEON)
  if (fewChanges(changes)) return appendFewChangePositions(changes, base, out);
  uint32x4_t byteBase = vdupq_n_u32(static_cast<uint32_t>(base));
  for (int32_t k = 0; k < 4; ++k, changes >>= 8) {
    const uint32_t byte = changes & 0xffu;
    const uint16x8_t bytes = vmovl_u8(vld1_u8(kChangeBytes.positions[byte]));
    uint32_t* to = reinterpret_cast<uint32_t*>(out);
    vst1q_u32(to, vaddw_u16(byteBase, vget_low_u16(bytes)));
    vst1q_u32(to + 4, vaddw_u16(byteBase, vget_high_u16(bytes)));
    out += kChangeBytes.counts[byte];
    byteBase = vaddq_u32(byteBase, vdupq_n_u32(8));
  }
  return out;
#else
  return appendChangePositionsScalar(changes, base, out);
#endif
}

}  // namespace kelbar
