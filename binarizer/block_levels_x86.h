#pragma once
// The last step of measuring eight blocks, shared by the SSE2 and the AVX2
// block binarizers: from the blocks' extremes and sums to their levels.
// Its functions have internal linkage, so each kernel file compiles its own
// copy for its own instruction set.
#include <emmintrin.h>

#include <cstdint>

#include "binarizer/block_grid.h"

namespace kelbar {
namespace {

// extremes: the minima of blocks 0-7 in bytes 0-7 and their complemented
// maxima in bytes 8-15; sums: the blocks' sums in 16-bit lanes 0-7. Writes
// each block's mean or, for a low-contrast block, half its minimum into
// levels[0 .. 7] and its minimum into minimum[0 .. 7]; returns the
// low-contrast blocks as bits 0-7.
inline uint32_t chooseBlockLevels(__m128i extremes, __m128i sums, uint8_t* levels,
                                  uint8_t* minimum) {
  const __m128i maxes = _mm_xor_si128(_mm_unpackhi_epi64(extremes, extremes), _mm_set1_epi8(-1));
  const __m128i spread = _mm_subs_epu8(maxes, extremes);
  const __m128i lowContrast =
      _mm_cmpeq_epi8(_mm_subs_epu8(spread, _mm_set1_epi8(kLowContrastSpread)), _mm_setzero_si128());
  const __m128i means =
      _mm_packus_epi16(_mm_srli_epi16(sums, 2 * kBlockShift), _mm_setzero_si128());
  const __m128i halfMinima = _mm_and_si128(_mm_srli_epi16(extremes, 1), _mm_set1_epi8(0x7F));
  const __m128i chosen =
      _mm_or_si128(_mm_and_si128(lowContrast, halfMinima), _mm_andnot_si128(lowContrast, means));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(levels), chosen);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(minimum), extremes);
  return static_cast<uint32_t>(_mm_movemask_epi8(lowContrast)) & 0xFFu;
}

// anyLeaning of the vector binarizer's kernels: (A + AL + 2 L) >> 2 is the
// rounded-down mean of L and of the rounded-down mean of A and AL; the
// rounded-up mean less the odd bit rounds down.
inline bool anyBlockLeaning(uint64_t above, uint64_t aboveLeft, uint64_t left,
                            const uint8_t* minimum, uint32_t lowContrast) {
  const auto load = [](const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); };
  const auto meanDown = [](__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
  };
  const __m128i estimate = meanDown(meanDown(load(&above), load(&aboveLeft)), load(&left));
  // Blocks whose estimate does not exceed their minimum.
  const __m128i notAbove =
      _mm_cmpeq_epi8(_mm_subs_epu8(estimate, load(minimum)), _mm_setzero_si128());
  return (~static_cast<uint32_t>(_mm_movemask_epi8(notAbove)) & lowContrast & 0xFFu) != 0;
}

}  // namespace
}  // namespace kelbar
