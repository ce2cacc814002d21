#include "common/simd.h"
#if defined(KELBAR_SIMD_NEON64)
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "binarizer/block_binarizer_kernels.h"
#include "binarizer/block_binarizer_vector.h"

namespace kelbar {

namespace {

// Each pixel's own bit within its byte of a word: 1, 2, 4, ... 128.
constexpr uint64_t kPixelBits = 0x8040201008040201ull;

// The bits of 64 pixels whose bytes in a, b, c, d (16 each) are all ones or
// zeros: three rounds of pairwise additions gather each group of 8 into one
// byte, pixels 0-7 first.
inline uint8x8_t packMasks(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
  const uint8x16_t bits = vreinterpretq_u8_u64(vdupq_n_u64(kPixelBits));
  const uint8x16_t ab = vpaddq_u8(vandq_u8(a, bits), vandq_u8(b, bits));
  const uint8x16_t cd = vpaddq_u8(vandq_u8(c, bits), vandq_u8(d, bits));
  const uint8x16_t abcd = vpaddq_u8(ab, cd);
  return vget_low_u8(vpaddq_u8(abcd, abcd));
}

// Threshold bytes 2r and 2r + 1 of t spread over pixels 16r .. 16r + 15.
inline uint8x16_t spreadThresholds(uint8x16_t t, int32_t r) {
  const uint8x16_t pairs = vcombine_u8(vdup_n_u8(static_cast<uint8_t>(2 * r)),
                                       vdup_n_u8(static_cast<uint8_t>(2 * r + 1)));
  return vqtbl1q_u8(t, pairs);
}

// AArch64's own: one load of four registers per row of eight blocks,
// pairwise folds over whole registers, across-vector additions.
struct Neon64Kernels {
  static constexpr int32_t kPackWords = 4;
  static constexpr bool kTestsLeaning = true;

  // Halving additions round down: (A + AL + 2 L) >> 2 in two of them.
  static bool anyLeaning(uint64_t above, uint64_t aboveLeft, uint64_t left, const uint8_t* minimum,
                         uint32_t lowContrast) {
    const uint8x8_t estimate =
        vhadd_u8(vhadd_u8(vcreate_u8(above), vcreate_u8(aboveLeft)), vcreate_u8(left));
    const uint8x8_t low =
        vtst_u8(vdup_n_u8(static_cast<uint8_t>(lowContrast)), vcreate_u8(kPixelBits));
    const uint8x8_t leaning = vand_u8(vcgt_u8(estimate, vld1_u8(minimum)), low);
    return vget_lane_u64(vreinterpret_u64_u8(leaning), 0) != 0;
  }

  static uint32_t levelEightBlocks(const uint8_t* blocks, int32_t width, uint8_t* levels,
                                   uint8_t* minimum) {
    // Register k holds blocks 2k and 2k + 1 of a row.
    uint8x16x4_t row = vld1q_u8_x4(blocks);
    uint8x16_t lowest[4];
    uint8x16_t highest[4];
    // Neighbouring pixels summed into 16-bit lanes, at most 8 x 510.
    uint16x8_t total[4];
    for (int32_t k = 0; k < 4; ++k) {
      lowest[k] = highest[k] = row.val[k];
      total[k] = vpaddlq_u8(row.val[k]);
    }
    const uint8_t* line = blocks;
#pragma GCC unroll 7
    for (int32_t y = 1; y < kBlockSize; ++y) {
      line += width;
      row = vld1q_u8_x4(line);
      for (int32_t k = 0; k < 4; ++k) {
        lowest[k] = vminq_u8(lowest[k], row.val[k]);
        highest[k] = vmaxq_u8(highest[k], row.val[k]);
        total[k] = vpadalq_u8(total[k], row.val[k]);
      }
    }
    // Three pairwise folds leave blocks 0-7 in order; a block's sum is at
    // most 64 x 255.
    const uint8x16_t minima4 =
        vpminq_u8(vpminq_u8(lowest[0], lowest[1]), vpminq_u8(lowest[2], lowest[3]));
    const uint8x16_t maxima4 =
        vpmaxq_u8(vpmaxq_u8(highest[0], highest[1]), vpmaxq_u8(highest[2], highest[3]));
    const uint8x8_t minima = vget_low_u8(vpminq_u8(minima4, minima4));
    const uint8x8_t maxima = vget_low_u8(vpmaxq_u8(maxima4, maxima4));
    const uint16x8_t sums =
        vpaddq_u16(vpaddq_u16(total[0], total[1]), vpaddq_u16(total[2], total[3]));
    const uint8x8_t lowContrast = vcle_u8(vsub_u8(maxima, minima), vdup_n_u8(kLowContrastSpread));
    const uint8x8_t means = vshrn_n_u16(sums, 2 * kBlockShift);
    vst1_u8(levels, vbsl_u8(lowContrast, vshr_n_u8(minima, 1), means));
    vst1_u8(minimum, minima);
    // Block b's bit from its byte: the sum across the vector of 1, 2, 4 ... 128.
    return vaddv_u8(vand_u8(lowContrast, vcreate_u8(kPixelBits)));
  }

  static void sumFiveRows(const uint8_t* cells, int32_t stride, uint16_t* sums) {
    const uint8_t* row = cells;
    uint8x16_t line = vld1q_u8(row);
    uint16x8_t low = vmovl_u8(vget_low_u8(line));
    uint16x8_t high = vmovl_high_u8(line);
    for (int32_t r = 1; r < kBlockWindow; ++r) {
      row += stride;
      line = vld1q_u8(row);
      low = vaddw_u8(low, vget_low_u8(line));
      high = vaddw_high_u8(high, line);
    }
    vst1q_u16(sums, low);
    vst1q_u16(sums + 8, high);
  }

  // total / 25 as (total * 5243) >> 17, exact for totals up to 25 x 255.
  static uint8x16_t divideBy25(uint16x8_t low, uint16x8_t high) {
    const uint16x8_t magic = vdupq_n_u16(5243);
    const uint16x8_t lowMeans =
        vuzp2q_u16(vreinterpretq_u16_u32(vmull_u16(vget_low_u16(low), vget_low_u16(magic))),
                   vreinterpretq_u16_u32(vmull_high_u16(low, magic)));
    const uint16x8_t highMeans =
        vuzp2q_u16(vreinterpretq_u16_u32(vmull_u16(vget_low_u16(high), vget_low_u16(magic))),
                   vreinterpretq_u16_u32(vmull_high_u16(high, magic)));
    // The upper halves of the products are total * 5243 >> 16: one more shift.
    return vcombine_u8(vshrn_n_u16(lowMeans, 1), vshrn_n_u16(highMeans, 1));
  }

  static void meansOfFive(const uint16_t* sums, uint8_t* cells) {
    uint16x8_t low = vld1q_u16(sums);
    uint16x8_t high = vld1q_u16(sums + 8);
    for (int32_t w = 1; w < kBlockWindow; ++w) {
      low = vaddq_u16(low, vld1q_u16(sums + w));
      high = vaddq_u16(high, vld1q_u16(sums + 8 + w));
    }
    vst1q_u8(cells, divideBy25(low, high));
  }

  static void packBelow32(const uint8_t* pixels, int32_t width, int32_t rows, uint32_t thresholds,
                          uint32_t* words, int32_t rowWords) {
    const uint8x16_t t = vreinterpretq_u8_u32(vdupq_n_u32(thresholds));
    const uint8x16_t low = spreadThresholds(t, 0);
    const uint8x16_t high = spreadThresholds(t, 1);
    const uint8_t* line = pixels;
    for (int32_t r = 0; r < rows; ++r, line += width) {
      const uint8x16x2_t p = vld1q_u8_x2(line);
      const uint8x16_t a = vcltq_u8(p.val[0], low);
      const uint8x16_t b = vcltq_u8(p.val[1], high);
      // Bytes 0-3 of the packed masks hold pixels 0-31.
      const uint8x8_t packed = packMasks(a, b, a, b);
      words[static_cast<ptrdiff_t>(r) * rowWords] = vget_lane_u32(vreinterpret_u32_u8(packed), 0);
    }
  }

  // Four words of each row: 128 pixels in two loads of four registers, their
  // bits in one 16-byte store.
  static void packBelowWords(const uint8_t* pixels, int32_t width, int32_t rows,
                             const uint8_t* thresholds, uint32_t* words, int32_t rowWords) {
    const uint8x16_t t = vld1q_u8(thresholds);
    uint8x16_t spread[8];
    for (int32_t r = 0; r < 8; ++r) spread[r] = spreadThresholds(t, r);
    const uint8_t* line = pixels;
    uint32_t* out = words;
    for (int32_t r = 0; r < rows; ++r, line += width, out += rowWords) {
      const uint8x16x4_t p = vld1q_u8_x4(line);
      const uint8x16x4_t q = vld1q_u8_x4(line + 64);
      const uint8x8_t first =
          packMasks(vcltq_u8(p.val[0], spread[0]), vcltq_u8(p.val[1], spread[1]),
                    vcltq_u8(p.val[2], spread[2]), vcltq_u8(p.val[3], spread[3]));
      const uint8x8_t second =
          packMasks(vcltq_u8(q.val[0], spread[4]), vcltq_u8(q.val[1], spread[5]),
                    vcltq_u8(q.val[2], spread[6]), vcltq_u8(q.val[3], spread[7]));
      vst1q_u32(out, vreinterpretq_u32_u8(vcombine_u8(first, second)));
    }
  }
};

}  // namespace

void binarizeEntireImageNeon64(int32_t width, int32_t height, const uint8_t* luminances,
                               uint8_t* blockScratch, int32_t* matrix) {
  binarizeEntireImageInVectors<Neon64Kernels>(width, height, luminances, blockScratch, matrix);
}

}  // namespace kelbar

#endif
