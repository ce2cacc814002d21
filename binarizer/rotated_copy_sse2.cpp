/*
 * Supplies SSE2 load, store and interleave steps to copyRotatedInTiles, which does the tile walk
 * and the edges.
 */
#include "common/simd.h"
#if defined(KELBAR_SIMD_SSE2)
#include <emmintrin.h>

#include "binarizer/rotated_copy_kernels.h"
#include "binarizer/rotated_copy_tiles.h"

namespace kelbar {

namespace {

struct Sse2Lanes {
  using Vector = __m128i;
  static Vector load(const uint8_t* p) {
    // Unaligned access is required: tile addresses move with offset, pitch and width, so they need
    // not be multiples of 16, and an aligned load would fault there.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(uint8_t* p, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

  template <int32_t kUnitBytes>
  static void interleave(Vector a, Vector b, Vector& low, Vector& high) {
    if constexpr (kUnitBytes == 1) {
      // Argument order matters: a's unit must come first in each pair, or neighbouring output
      // columns would trade places.
      low = _mm_unpacklo_epi8(a, b);
      high = _mm_unpackhi_epi8(a, b);
    } else if constexpr (kUnitBytes == 2) {
      low = _mm_unpacklo_epi16(a, b);
      high = _mm_unpackhi_epi16(a, b);
    } else if constexpr (kUnitBytes == 4) {
      low = _mm_unpacklo_epi32(a, b);
      high = _mm_unpackhi_epi32(a, b);
    } else {
      low = _mm_unpacklo_epi64(a, b);
      high = _mm_unpackhi_epi64(a, b);
    }
  }
};

}  // namespace

void copyRotatedSse2(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                     int32_t width, int32_t height) {
  copyRotatedInTiles<Sse2Lanes>(source, dest, offset, pitch, width, height);
}

}  // namespace kelbar
#endif
