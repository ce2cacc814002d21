/*
 * Turns a luminance image into bits on 32-bit ARM by plugging a set of NEON kernels into the
 * shared template binarizeEntireImageInVectors, which decides where and when each one runs.
 * levelEightBlocks reduces pixels to a level and a minimum per block, sumFiveRows and meansOfFive
 * together average bytes over a square window, and packBelow32 compares pixels with thresholds to
 * produce the output bits. The kernels keep no state and meet only through the arrays passed to
 * them.
 */
#include "common/simd.h"
#if defined(KELBAR_SIMD_NEON) && !defined(KELBAR_SIMD_NEON64)
#include <arm_neon.h>

#include "binarizer/block_binarizer_kernels.h"
#include "binarizer/block_binarizer_vector.h"

namespace kelbar {

namespace {

// Intrinsics common to 32- and 64-bit ARM.
struct NeonKernels {
  // One word per step means packBelow32 suffices; Neon64Kernels, with 4, also supplies
  // packBelowWords.
  static constexpr int32_t kPackWords = 1;
  // False goes with the absence of anyLeaning, which Neon64Kernels supplies.
  static constexpr bool kTestsLeaning = false;

  // Reads 64 pixels from each of kBlockSize rows, so all of them must be readable. Writes 8 levels
  // and 8 minima, and returns a mask whose bit b is set when block b has low contrast.
  static uint32_t levelEightBlocks(const uint8_t* blocks, int32_t width, uint8_t* levels,
                                   uint8_t* minimum) {
    uint8x8_t lowest[4];
    uint8x8_t highest[4];
    uint16x4_t sum[4];
    for (int32_t pair = 0; pair < 4; ++pair) {
      const uint8_t* top = blocks + 16 * pair;
      uint8x16_t line = vld1q_u8(top);
      uint8x16_t pairMinimum = line;
      uint8x16_t pairMaximum = line;
      // Neighbouring pixels summed into 16-bit lanes, at most 8 x 510.
      uint16x8_t total = vpaddlq_u8(line);
      for (int32_t y = 1; y < kBlockSize; ++y) {
        line = vld1q_u8(top + static_cast<ptrdiff_t>(y) * width);
        pairMinimum = vminq_u8(pairMinimum, line);
        pairMaximum = vmaxq_u8(pairMaximum, line);
        total = vpadalq_u8(total, line);
      }
      // The first pairwise fold: 4 bytes per block, 2 lanes per block sum.
      lowest[pair] = vpmin_u8(vget_low_u8(pairMinimum), vget_high_u8(pairMinimum));
      highest[pair] = vpmax_u8(vget_low_u8(pairMaximum), vget_high_u8(pairMaximum));
      sum[pair] = vpadd_u16(vget_low_u16(total), vget_high_u16(total));
    }
    // Two more folds leave blocks 0-7 in order; a block's sum is at most 64 x 255.
    const uint8x8_t minima =
        vpmin_u8(vpmin_u8(lowest[0], lowest[1]), vpmin_u8(lowest[2], lowest[3]));
    const uint8x8_t maxima =
        vpmax_u8(vpmax_u8(highest[0], highest[1]), vpmax_u8(highest[2], highest[3]));
    // The sums were already paired on loading, so one fold finishes them where the bytes need two.
    const uint16x8_t sums = vcombine_u16(vpadd_u16(sum[0], sum[1]), vpadd_u16(sum[2], sum[3]));
    // The maximum is never below the minimum, so the unsigned subtraction cannot wrap.
    const uint8x8_t lowContrast = vcle_u8(vsub_u8(maxima, minima), vdup_n_u8(kLowContrastSpread));
    const uint8x8_t means = vmovn_u16(vshrq_n_u16(sums, 2 * kBlockShift));
    // A low-contrast block takes half its minimum, the others their mean: a block filled with 200
    // gets level 100, not 200.
    vst1_u8(levels, vbsl_u8(lowContrast, vshr_n_u8(minima, 1), means));
    vst1_u8(minimum, minima);
    // Block b's bit from its byte: three pairwise additions of 1, 2, 4 ... 128.
    uint8x8_t bits = vand_u8(lowContrast, vcreate_u8(0x8040201008040201ull));
    bits = vpadd_u8(bits, bits);
    bits = vpadd_u8(bits, bits);
    bits = vpadd_u8(bits, bits);
    return vget_lane_u8(bits, 0);
  }

  // Sums 16 columns separately; 16-bit lanes are needed because five cells can reach 5 x 255 =
  // 1275.
  static void sumFiveRows(const uint8_t* cells, int32_t stride, uint16_t* sums) {
    uint16x8_t low = vdupq_n_u16(0);
    uint16x8_t high = low;
    for (int32_t r = 0; r < kBlockWindow; ++r) {
      const uint8x16_t row = vld1q_u8(cells + static_cast<ptrdiff_t>(r) * stride);
      low = vaddw_u8(low, vget_low_u8(row));
      high = vaddw_u8(high, vget_high_u8(row));
    }
    vst1q_u16(sums, low);
    vst1q_u16(sums + 8, high);
  }

  // total / 25 as (total * 5243) >> 17, exact for totals up to 25 x 255.
  static uint8x8_t divideBy25(uint16x8_t total) {
    // The product can pass 16 bits, hence the widening multiply.
    const uint32x4_t low = vmull_n_u16(vget_low_u16(total), 5243);
    const uint32x4_t high = vmull_n_u16(vget_high_u16(total), 5243);
    // A narrowing shift goes no further than 16, so the 17th place is a separate shift. For 6375
    // the product 33424125 gives 510, then 255.
    return vmovn_u16(vshrq_n_u16(vcombine_u16(vshrn_n_u32(low, 16), vshrn_n_u32(high, 16)), 1));
  }

  // Cell i becomes the mean over sums i to i + 4, so 16 cells need 20 readable sums.
  static void meansOfFive(const uint16_t* sums, uint8_t* cells) {
    uint16x8_t low = vdupq_n_u16(0);
    uint16x8_t high = low;
    for (int32_t w = 0; w < kBlockWindow; ++w) {
      low = vaddq_u16(low, vld1q_u16(sums + w));
      high = vaddq_u16(high, vld1q_u16(sums + 8 + w));
    }
    vst1q_u8(cells, vcombine_u8(divideBy25(low), divideBy25(high)));
  }

  // Byte k of thresholds, counted from the lowest, serves pixels 8k to 8k + 7. Each row fills one
  // word, and rowWords is the distance in words between rows.
  static void packBelow32(const uint8_t* pixels, int32_t width, int32_t rows, uint32_t thresholds,
                          uint32_t* words, int32_t rowWords) {
    const uint8x16_t low = vcombine_u8(vdup_n_u8(static_cast<uint8_t>(thresholds)),
                                       vdup_n_u8(static_cast<uint8_t>(thresholds >> 8)));
    const uint8x16_t high = vcombine_u8(vdup_n_u8(static_cast<uint8_t>(thresholds >> 16)),
                                        vdup_n_u8(static_cast<uint8_t>(thresholds >> 24)));
    // Each pixel's own bit within its byte of the word: 1, 2, 4, ... 128.
    const uint8x8_t pixelBits = vcreate_u8(0x8040201008040201ull);
    const uint8x16_t bits = vcombine_u8(pixelBits, pixelBits);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* line = pixels + static_cast<ptrdiff_t>(r) * width;
      // The comparison is strict: a pixel equal to its threshold gives 0, and a threshold of 0
      // sets no bits.
      const uint8x16_t a = vandq_u8(vcltq_u8(vld1q_u8(line), low), bits);
      const uint8x16_t b = vandq_u8(vcltq_u8(vld1q_u8(line + 16), high), bits);
      // Three pairwise additions gather each group of 8 bits into one byte.
      uint8x8_t packed = vpadd_u8(vpadd_u8(vget_low_u8(a), vget_high_u8(a)),
                                  vpadd_u8(vget_low_u8(b), vget_high_u8(b)));
      packed = vpadd_u8(packed, packed);
      // Byte 0 holds pixels 0-7: the word's low byte on a little-endian core.
      words[static_cast<ptrdiff_t>(r) * rowWords] = vget_lane_u32(vreinterpret_u32_u8(packed), 0);
    }
  }
};

}  // namespace

void binarizeEntireImageNeon(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix) {
  binarizeEntireImageInVectors<NeonKernels>(width, height, luminances, blockScratch, matrix);
}

}  // namespace kelbar
#endif
