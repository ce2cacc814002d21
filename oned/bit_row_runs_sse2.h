#pragma once
// Runs along a BitRow measured 16 bytes at a time with SSE2.
#include <emmintrin.h>

#include <cstdint>

#include "oned/bit_row_pixel_runs.h"

namespace kelbar {

struct BitRowSse2Runs {
  // As BitRowPixelRuns::runEnd. Loads only whole blocks of 16 bytes that end
  // at or before end; the rest goes pixel by pixel.
  static int32_t runEnd(const uint8_t* row, int32_t x, int32_t end) {
    const bool black = row[x] != 0;
    // A bit per byte that differs from the run's colour: white bytes end a
    // black run, the others a white one.
    const uint32_t flip = black ? 0u : 0xFFFFu;
    const __m128i zero = _mm_setzero_si128();
    int32_t p = x + 1;
    while (end - p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + p));
      const uint32_t white = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
      const uint32_t differs = white ^ flip;
      if (differs != 0) return p + __builtin_ctz(differs);
      p += 16;
    }
    while (p < end && (row[p] != 0) == black) ++p;
    return p;
  }

  static void mirror(uint8_t* row, int32_t width) { mirrorInBlocks<BitRowSse2Runs>(row, width); }

  // Exchanges the 16 bytes at a and at b, each reversed.
  static void exchangeReversed(uint8_t* a, uint8_t* b) {
    __m128i* blockA = reinterpret_cast<__m128i*>(a);
    __m128i* blockB = reinterpret_cast<__m128i*>(b);
    const __m128i bytesA = _mm_loadu_si128(blockA);
    const __m128i bytesB = _mm_loadu_si128(blockB);
    _mm_storeu_si128(blockA, reversed(bytesB));
    _mm_storeu_si128(blockB, reversed(bytesA));
  }

 private:
  // The 16 bytes in reverse order: 32-bit lanes, then 16-bit halves, then bytes.
  static __m128i reversed(__m128i v) {
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  }
};

}  // namespace kelbar
