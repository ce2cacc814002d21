#include "common/simd.h"
#if defined(KELBAR_SIMD_AVX2)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "binarizer/rotated_copy_kernels.h"
// Included before the AVX2 region: its plain inline function stays baseline code.
#include "binarizer/rotated_copy_region.h"

KELBAR_AVX2_BEGIN

#include "binarizer/rotated_copy_bands.h"

namespace kelbar {

namespace {

inline __m128i load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// kColumns 32: a tile of 32 source lines, line q in the lower 16 bytes of a
// register and line q + 16 in the upper ones. Interleaving works within
// 16-byte halves, so the rounds that turn a 16 x 16 block turn both halves at
// once, and each output row leaves in one 32-byte store. kColumns 16: the
// lower halves alone (the upper ones are left undefined and never stored).
template <int32_t kTileColumns>
struct Avx2Lanes {
  static constexpr ptrdiff_t kColumns = kTileColumns;
  // Prefetching takes some 10 % off the copy where source and output
  // together outgrow a 1 MiB L2 (1280 x 720 and up) and adds as much where
  // both stay in it (640 x 480).
  static constexpr bool kPrefetch = true;
  static constexpr int64_t kPrefetchFromSamples = int64_t{1} << 19;
  using Vector = __m256i;
  using Narrow = Avx2Lanes<16>;

  static Vector load(const uint8_t* line, ptrdiff_t far) {
    const __m128i low = load16(line);
    if constexpr (kColumns == 32) {
      return _mm256_inserti128_si256(_mm256_castsi128_si256(low), load16(line + far), 1);
    } else {
      return _mm256_castsi128_si256(low);
    }
  }

  static void store(uint8_t* row, Vector v) {
    if constexpr (kColumns == 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), v);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm256_castsi256_si128(v));
    }
  }

  template <int32_t kUnitBytes>
  static void interleave(Vector a, Vector b, Vector& low, Vector& high) {
    if constexpr (kUnitBytes == 1) {
      low = _mm256_unpacklo_epi8(a, b);
      high = _mm256_unpackhi_epi8(a, b);
    } else if constexpr (kUnitBytes == 2) {
      low = _mm256_unpacklo_epi16(a, b);
      high = _mm256_unpackhi_epi16(a, b);
    } else if constexpr (kUnitBytes == 4) {
      low = _mm256_unpacklo_epi32(a, b);
      high = _mm256_unpackhi_epi32(a, b);
    } else {
      low = _mm256_unpacklo_epi64(a, b);
      high = _mm256_unpackhi_epi64(a, b);
    }
  }
};

}  // namespace

void copyRotatedAvx2(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                     int32_t width, int32_t height) {
  copyRotatedInBands<Avx2Lanes<32>>(source, dest, offset, pitch, width, height);
}

}  // namespace kelbar

KELBAR_AVX2_END

#endif
