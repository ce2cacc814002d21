#pragma once
// A run reader (see oned/pixel_runs.h) that measures runs along a BitRow 16
// bytes at a time with SSE2.
#include <emmintrin.h>

#include <cstdint>

#include "oned/pixel_runs.h"

namespace kelbar {

// A bit per byte of the 16 at p that is white (0).
inline uint32_t whiteBytesSse2(const uint8_t* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

struct Sse2BlockRuns {
  const uint8_t* row;

  bool black(int32_t x) const { return row[x] != 0; }

  // Loads only whole blocks of 16 bytes that end at or before end; the rest
  // goes pixel by pixel.
  int32_t runEnd(int32_t x, int32_t end) const {
    const bool colour = row[x] != 0;
    // White bytes end a black run, the others a white one.
    const uint32_t flip = colour ? 0u : 0xFFFFu;
    int32_t p = x + 1;
    while (end - p >= 16) {
      const uint32_t differs = whiteBytesSse2(row + p) ^ flip;
      if (differs != 0) return p + __builtin_ctz(differs);
      p += 16;
    }
    while (p < end && (row[p] != 0) == colour) ++p;
    return p;
  }

  EndWalk<Sse2BlockRuns> walk(int32_t x, int32_t end) const { return {*this, x, end}; }
};

}  // namespace kelbar
