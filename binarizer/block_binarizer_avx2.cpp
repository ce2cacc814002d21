#include "common/simd.h"
#if defined(KELBAR_SIMD_AVX2)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "binarizer/block_binarizer_kernels.h"
// Included before the AVX2 region: their plain inline functions stay baseline code.
#include "binarizer/block_grid.h"
#include "common/bit_matrix.h"

KELBAR_AVX2_BEGIN

#include "binarizer/block_binarizer_vector.h"
#include "binarizer/block_levels_x86.h"

namespace kelbar {

namespace {

__m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The smaller of each two neighbouring bytes, within each 16-byte lane: those
// of a's lane, then those of b's (see the SSE2 form).
__m256i foldPairs(__m256i a, __m256i b) {
  return _mm256_packus_epi16(_mm256_min_epu8(a, _mm256_srli_epi16(a, 8)),
                             _mm256_min_epu8(b, _mm256_srli_epi16(b, 8)));
}

struct Avx2Kernels {
  static constexpr int32_t kPackWords = 1;
  static constexpr bool kTestsLeaning = true;

  static bool anyLeaning(uint64_t above, uint64_t aboveLeft, uint64_t left, const uint8_t* minimum,
                         uint32_t lowContrast) {
    return anyBlockLeaning(above, aboveLeft, left, minimum, lowContrast);
  }

  // Blocks 0-3 in one register and 4-7 in another, a block's 8 pixels of a
  // row in each 64-bit lane: 16 loads for the 64 x 8 pixels.
  static uint32_t levelEightBlocks(const uint8_t* blocks, int32_t width, uint8_t* levels,
                                   uint8_t* minimum) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = load32(blocks);
    __m256i b = load32(blocks + 32);
    __m256i minimumA = a;
    __m256i maximumA = a;
    __m256i minimumB = b;
    __m256i maximumB = b;
    // The sum of absolute differences from zero adds up each block's row.
    __m256i sumA = _mm256_sad_epu8(a, zero);
    __m256i sumB = _mm256_sad_epu8(b, zero);
    const uint8_t* line = blocks;
#pragma GCC unroll 7
    for (int32_t y = 1; y < kBlockSize; ++y) {
      line += width;
      a = load32(line);
      b = load32(line + 32);
      minimumA = _mm256_min_epu8(minimumA, a);
      maximumA = _mm256_max_epu8(maximumA, a);
      minimumB = _mm256_min_epu8(minimumB, b);
      maximumB = _mm256_max_epu8(maximumB, b);
      sumA = _mm256_add_epi32(sumA, _mm256_sad_epu8(a, zero));
      sumB = _mm256_add_epi32(sumB, _mm256_sad_epu8(b, zero));
    }
    const __m256i ones = _mm256_set1_epi8(-1);
    // Three folds in each lane: the lower lane ends with the minima of blocks
    // 0, 1, 4, 5 in bytes 0-3 and their complemented maxima in bytes 4-7, the
    // upper lane the same of blocks 2, 3, 6, 7.
    const __m256i minima = foldPairs(minimumA, minimumB);
    const __m256i notMaxima =
        foldPairs(_mm256_xor_si256(maximumA, ones), _mm256_xor_si256(maximumB, ones));
    const __m256i folded = foldPairs(minima, notMaxima);
    const __m256i last = foldPairs(folded, folded);
    // Interleaving the lanes' pairs puts blocks 0-7 in order.
    const __m128i extremes =
        _mm_unpacklo_epi16(_mm256_castsi256_si128(last), _mm256_extracti128_si256(last, 1));
    // The sums (at most 64 x 255) of blocks 0, 1, 4, 5 and 2, 3, 6, 7 in 16-bit
    // lanes 0, 2, 4, 6 of each lane; packed, then put in order.
    const __m256i sums = _mm256_packs_epi32(sumA, sumB);
    const __m128i grouped =
        _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const __m128i ordered = _mm_shuffle_epi32(grouped, _MM_SHUFFLE(3, 1, 2, 0));
    return chooseBlockLevels(extremes, ordered, levels, minimum);
  }

  static void sumFiveRows(const uint8_t* cells, int32_t stride, uint16_t* sums) {
    __m256i total = _mm256_setzero_si256();
    for (int32_t r = 0; r < kBlockWindow; ++r) {
      const __m128i row = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(cells + static_cast<ptrdiff_t>(r) * stride));
      total = _mm256_add_epi16(total, _mm256_cvtepu8_epi16(row));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), total);
  }

  static void meansOfFive(const uint16_t* sums, uint8_t* cells) {
    __m256i total = _mm256_setzero_si256();
    for (int32_t w = 0; w < kBlockWindow; ++w) {
      total =
          _mm256_add_epi16(total, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + w)));
    }
    // total / 25 as (total * 5243) >> 17, exact for totals up to 25 x 255.
    const __m256i means = _mm256_srli_epi16(_mm256_mulhi_epu16(total, _mm256_set1_epi16(5243)), 1);
    const __m128i packed =
        _mm_packus_epi16(_mm256_castsi256_si128(means), _mm256_extracti128_si256(means, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), packed);
  }

  static void packBelow32(const uint8_t* pixels, int32_t width, int32_t rows, uint32_t thresholds,
                          uint32_t* words, int32_t rowWords) {
    // Each threshold byte spread over its 8 pixels, complemented.
    const __m256i spreadBytes = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                                 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i notThresholds = _mm256_xor_si256(
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int32_t>(thresholds)), spreadBytes),
        _mm256_set1_epi8(-1));
    const uint8_t* line = pixels;
    for (int32_t r = 0; r < rows; ++r, line += width) {
      // The rounded mean of a pixel p and 255 - t is (256 + p - t) >> 1, whose
      // top bit is set exactly when p >= t: the white pixels.
      const uint32_t white =
          static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_avg_epu8(load32(line), notThresholds)));
      words[static_cast<ptrdiff_t>(r) * rowWords] = ~white;
    }
  }
};

}  // namespace

void binarizeEntireImageAvx2(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix) {
  binarizeEntireImageInVectors<Avx2Kernels>(width, height, luminances, blockScratch, matrix);
}

}  // namespace kelbar

KELBAR_AVX2_END

#endif
