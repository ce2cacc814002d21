#include "common/simd.h"
#if defined(KELBAR_SIMD_SSE2)
#include <emmintrin.h>

#include "binarizer/block_binarizer_kernels.h"
#include "binarizer/block_binarizer_vector.h"
#include "binarizer/block_levels_x86.h"

namespace kelbar {

namespace {

__m128i loadPixels(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The smaller of each two neighbouring bytes: those of a, then those of b.
// The minimum with the 16-bit lanes shifted down by a byte holds the pair's
// minimum in the low byte and 0 in the high one, ready to pack.
__m128i foldPairs(__m128i a, __m128i b) {
  return _mm_packus_epi16(_mm_min_epu8(a, _mm_srli_epi16(a, 8)),
                          _mm_min_epu8(b, _mm_srli_epi16(b, 8)));
}

// Two whole blocks side by side, down their 8 rows: the minimum and the
// complemented maximum of each pixel column, and each block's sum (at most
// 64 x 255, so packing lanes keeps it) in the low half of its 64-bit lane.
struct BlockPair {
  __m128i minimum;
  __m128i notMaximum;
  __m128i sum;
};

BlockPair measureBlockPair(const uint8_t* top, int32_t width) {
  const __m128i zero = _mm_setzero_si128();
  __m128i line = loadPixels(top);
  BlockPair pair = {line, line, _mm_sad_epu8(line, zero)};
  __m128i maximum = line;
  for (int32_t y = 1; y < kBlockSize; ++y) {
    line = loadPixels(top + static_cast<ptrdiff_t>(y) * width);
    pair.minimum = _mm_min_epu8(pair.minimum, line);
    maximum = _mm_max_epu8(maximum, line);
    // The sum of absolute differences from zero adds up each 8-pixel half.
    pair.sum = _mm_add_epi64(pair.sum, _mm_sad_epu8(line, zero));
  }
  pair.notMaximum = _mm_xor_si128(maximum, _mm_set1_epi8(-1));
  return pair;
}

struct Sse2Kernels {
  static constexpr int32_t kPackWords = 1;
  static constexpr bool kTestsLeaning = true;

  static bool anyLeaning(uint64_t above, uint64_t aboveLeft, uint64_t left, const uint8_t* minimum,
                         uint32_t lowContrast) {
    return anyBlockLeaning(above, aboveLeft, left, minimum, lowContrast);
  }

  static uint32_t levelEightBlocks(const uint8_t* blocks, int32_t width, uint8_t* levels,
                                   uint8_t* minimum) {
    const BlockPair p0 = measureBlockPair(blocks, width);
    const BlockPair p1 = measureBlockPair(blocks + 16, width);
    const __m128i mins01 = foldPairs(p0.minimum, p1.minimum);
    const __m128i notMaxes01 = foldPairs(p0.notMaximum, p1.notMaximum);
    const __m128i sums01 = _mm_packs_epi32(p0.sum, p1.sum);
    const BlockPair p2 = measureBlockPair(blocks + 32, width);
    const BlockPair p3 = measureBlockPair(blocks + 48, width);
    const __m128i mins23 = foldPairs(p2.minimum, p3.minimum);
    const __m128i notMaxes23 = foldPairs(p2.notMaximum, p3.notMaximum);
    const __m128i sums23 = _mm_packs_epi32(p2.sum, p3.sum);
    // Two more folds leave the minima of blocks 0-7 in bytes 0-7 and their
    // complemented maxima in bytes 8-15.
    const __m128i extremes =
        foldPairs(foldPairs(mins01, mins23), foldPairs(notMaxes01, notMaxes23));
    return chooseBlockLevels(extremes, _mm_packs_epi32(sums01, sums23), levels, minimum);
  }

  static void sumFiveRows(const uint8_t* cells, int32_t stride, uint16_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = zero;
    __m128i high = zero;
    for (int32_t r = 0; r < kBlockWindow; ++r) {
      const __m128i row = loadPixels(cells + static_cast<ptrdiff_t>(r) * stride);
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(row, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(row, zero));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 8), high);
  }

  static void meansOfFive(const uint16_t* sums, uint8_t* cells) {
    __m128i low = _mm_setzero_si128();
    __m128i high = low;
    for (int32_t w = 0; w < kBlockWindow; ++w) {
      low = _mm_add_epi16(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + w)));
      high = _mm_add_epi16(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 8 + w)));
    }
    // total / 25 as (total * 5243) >> 17, exact for totals up to 25 x 255.
    const __m128i magic = _mm_set1_epi16(5243);
    low = _mm_srli_epi16(_mm_mulhi_epu16(low, magic), 1);
    high = _mm_srli_epi16(_mm_mulhi_epu16(high, magic), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_packus_epi16(low, high));
  }

  static void packBelow32(const uint8_t* pixels, int32_t width, int32_t rows, uint32_t thresholds,
                          uint32_t* words, int32_t rowWords) {
    // Each threshold byte spread over its 8 pixels.
    __m128i spread = _mm_cvtsi32_si128(static_cast<int32_t>(thresholds));
    spread = _mm_unpacklo_epi8(spread, spread);
    spread = _mm_unpacklo_epi16(spread, spread);
    spread = _mm_xor_si128(spread, _mm_set1_epi8(-1));
    const __m128i low = _mm_unpacklo_epi32(spread, spread);
    const __m128i high = _mm_unpackhi_epi32(spread, spread);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* line = pixels + static_cast<ptrdiff_t>(r) * width;
      // The rounded mean of a pixel p and 255 - t is (256 + p - t) >> 1, whose
      // top bit is set exactly when p >= t: the white pixels.
      const uint32_t whiteA =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_avg_epu8(loadPixels(line), low)));
      const uint32_t whiteB =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_avg_epu8(loadPixels(line + 16), high)));
      words[static_cast<ptrdiff_t>(r) * rowWords] = ~(whiteA | (whiteB << 16));
    }
  }
};

}  // namespace

void binarizeEntireImageSse2(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix) {
  binarizeEntireImageInVectors<Sse2Kernels>(width, height, luminances, blockScratch, matrix);
}

}  // namespace kelbar
#endif
