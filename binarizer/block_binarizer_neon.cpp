#if defined(__ARM_NEON) && !defined(__SSE2__)
#include <arm_neon.h>

#include "binarizer/binarizer.h"
#include "binarizer/block_binarizer_vector.h"

namespace kelbar {

namespace {

// Intrinsics common to 32- and 64-bit ARM.
struct NeonKernels {
  static void measureBlockPair(const uint8_t* pair, int32_t width, BlockMeasure (&measures)[2]) {
    uint8x16_t line = vld1q_u8(pair);
    uint8x16_t minimum = line;
    uint8x16_t maximum = line;
    // Pairs of neighbouring pixels summed into 16-bit lanes, at most 8 x 510.
    uint16x8_t sum = vpaddlq_u8(line);
    for (int32_t y = 1; y < kBlockSize; ++y) {
      line = vld1q_u8(pair + static_cast<ptrdiff_t>(y) * width);
      minimum = vminq_u8(minimum, line);
      maximum = vmaxq_u8(maximum, line);
      sum = vpadalq_u8(sum, line);
    }
    // Three pairwise folds leave block 0 in byte 0 and block 1 in byte 1.
    uint8x8_t lowest = vpmin_u8(vget_low_u8(minimum), vget_high_u8(minimum));
    uint8x8_t highest = vpmax_u8(vget_low_u8(maximum), vget_high_u8(maximum));
    lowest = vpmin_u8(lowest, lowest);
    highest = vpmax_u8(highest, highest);
    lowest = vpmin_u8(lowest, lowest);
    highest = vpmax_u8(highest, highest);
    const uint64x2_t sums = vpaddlq_u32(vpaddlq_u16(sum));
    measures[0] = {vget_lane_u8(lowest, 0), vget_lane_u8(highest, 0),
                   static_cast<int32_t>(vgetq_lane_u64(sums, 0))};
    measures[1] = {vget_lane_u8(lowest, 1), vget_lane_u8(highest, 1),
                   static_cast<int32_t>(vgetq_lane_u64(sums, 1))};
  }

  static void packBelow32(const uint8_t* pixels, int32_t width, int32_t rows,
                          uint32_t thresholds, uint32_t* words, int32_t rowWords) {
    const uint8x16_t low = vcombine_u8(vdup_n_u8(static_cast<uint8_t>(thresholds)),
                                       vdup_n_u8(static_cast<uint8_t>(thresholds >> 8)));
    const uint8x16_t high = vcombine_u8(vdup_n_u8(static_cast<uint8_t>(thresholds >> 16)),
                                        vdup_n_u8(static_cast<uint8_t>(thresholds >> 24)));
    // Each pixel's own bit within its byte of the word: 1, 2, 4, ... 128.
    const uint8x8_t pixelBits = vcreate_u8(0x8040201008040201ull);
    const uint8x16_t bits = vcombine_u8(pixelBits, pixelBits);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* line = pixels + static_cast<ptrdiff_t>(r) * width;
      const uint8x16_t a = vandq_u8(vcltq_u8(vld1q_u8(line), low), bits);
      const uint8x16_t b = vandq_u8(vcltq_u8(vld1q_u8(line + 16), high), bits);
      // Three pairwise additions gather each group of 8 bits into one byte.
      uint8x8_t packed = vpadd_u8(vpadd_u8(vget_low_u8(a), vget_high_u8(a)),
                                  vpadd_u8(vget_low_u8(b), vget_high_u8(b)));
      packed = vpadd_u8(packed, packed);
      // Byte 0 holds pixels 0-7: the word's low byte on a little-endian core.
      words[static_cast<ptrdiff_t>(r) * rowWords] =
          vget_lane_u32(vreinterpret_u32_u8(packed), 0);
    }
  }
};

}  // namespace

void binarizeEntireImage(int32_t width, int32_t height, const uint8_t* luminances,
                         uint8_t* blockScratch, int32_t* matrix) {
  binarizeEntireImageInVectors<NeonKernels>(width, height, luminances, blockScratch, matrix);
}

}  // namespace kelbar
#endif
