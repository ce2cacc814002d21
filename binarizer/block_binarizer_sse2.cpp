#if defined(__SSE2__)
#include <emmintrin.h>

#include "binarizer/binarizer.h"
#include "binarizer/block_binarizer_vector.h"

namespace kelbar {

namespace {

__m128i loadPixels(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

struct Sse2Kernels {
  static void measureBlockPair(const uint8_t* pair, int32_t width, BlockMeasure (&measures)[2]) {
    const __m128i zero = _mm_setzero_si128();
    __m128i line = loadPixels(pair);
    __m128i minimum = line;
    __m128i maximum = line;
    // The sum of absolute differences from zero adds up each 8-pixel half.
    __m128i sum = _mm_sad_epu8(line, zero);
    for (int32_t y = 1; y < kBlockSize; ++y) {
      line = loadPixels(pair + static_cast<ptrdiff_t>(y) * width);
      minimum = _mm_min_epu8(minimum, line);
      maximum = _mm_max_epu8(maximum, line);
      sum = _mm_add_epi64(sum, _mm_sad_epu8(line, zero));
    }
    // Fold each 8-byte half onto its lowest byte.
    for (int32_t shift = 32; shift >= 8; shift >>= 1) {
      minimum = _mm_min_epu8(minimum, _mm_srli_epi64(minimum, shift));
      maximum = _mm_max_epu8(maximum, _mm_srli_epi64(maximum, shift));
    }
    measures[0] = {_mm_extract_epi16(minimum, 0) & 255, _mm_extract_epi16(maximum, 0) & 255,
                   _mm_extract_epi16(sum, 0)};
    measures[1] = {_mm_extract_epi16(minimum, 4) & 255, _mm_extract_epi16(maximum, 4) & 255,
                   _mm_extract_epi16(sum, 4)};
  }

  static void packBelow32(const uint8_t* pixels, int32_t width, int32_t rows,
                          uint32_t thresholds, uint32_t* words, int32_t rowWords) {
    // Each threshold byte spread over its 8 pixels.
    __m128i spread = _mm_cvtsi32_si128(static_cast<int32_t>(thresholds));
    spread = _mm_unpacklo_epi8(spread, spread);
    spread = _mm_unpacklo_epi16(spread, spread);
    const __m128i low = _mm_unpacklo_epi32(spread, spread);
    const __m128i high = _mm_unpackhi_epi32(spread, spread);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* line = pixels + static_cast<ptrdiff_t>(r) * width;
      const __m128i a = loadPixels(line);
      const __m128i b = loadPixels(line + 16);
      // A pixel is white when max(pixel, threshold) is the pixel itself.
      const uint32_t whiteA =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(a, low), a)));
      const uint32_t whiteB =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(b, high), b)));
      words[static_cast<ptrdiff_t>(r) * rowWords] = ~(whiteA | (whiteB << 16));
    }
  }
};

}  // namespace

void binarizeEntireImage(int32_t width, int32_t height, const uint8_t* luminances,
                         uint8_t* blockScratch, int32_t* matrix) {
  binarizeEntireImageInVectors<Sse2Kernels>(width, height, luminances, blockScratch, matrix);
}

}  // namespace kelbar
#endif
