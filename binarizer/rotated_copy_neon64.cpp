/*
 * Supplies AArch64 register steps to copyRotatedInBands, which turns whole 16 x 16 tiles with them
 * in bands of 128 output rows and leaves the remaining edges to the sample-by-sample copy.
 */
#include "common/simd.h"
#if defined(KELBAR_SIMD_NEON64)
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "binarizer/rotated_copy_bands.h"
#include "binarizer/rotated_copy_kernels.h"

namespace kelbar {

namespace {

// 16 x 16 tiles. AArch64 interleaves 64-bit units (zip1/zip2 .2d) as it does
// bytes, so every round is one instruction per output register.
struct Neon64Lanes {
  // At 16 the band walk's wide columns already cover every whole tile (width 40: 32 columns in
  // tiles, 8 by sample), and its narrow pass is compiled out, so no Narrow type is needed.
  static constexpr ptrdiff_t kColumns = 16;
  // While this is false, the band walk discards its use of kPrefetchFromSamples at compile time,
  // so that constant can be absent.
  static constexpr bool kPrefetch = false;
  using Vector = uint8x16_t;

  // The second argument locates the line for an upper register half, which a 16-column tile does
  // not have.
  static Vector load(const uint8_t* line, ptrdiff_t) { return vld1q_u8(line); }
  static void store(uint8_t* row, Vector v) { vst1q_u8(row, v); }

  template <int32_t kUnitBytes>
  static void interleave(Vector a, Vector b, Vector& low, Vector& high) {
    if constexpr (kUnitBytes == 1) {
      low = vzip1q_u8(a, b);
      high = vzip2q_u8(a, b);
    } else if constexpr (kUnitBytes == 2) {
      const uint16x8_t a16 = vreinterpretq_u16_u8(a);
      const uint16x8_t b16 = vreinterpretq_u16_u8(b);
      low = vreinterpretq_u8_u16(vzip1q_u16(a16, b16));
      high = vreinterpretq_u8_u16(vzip2q_u16(a16, b16));
    } else if constexpr (kUnitBytes == 4) {
      const uint32x4_t a32 = vreinterpretq_u32_u8(a);
      const uint32x4_t b32 = vreinterpretq_u32_u8(b);
      low = vreinterpretq_u8_u32(vzip1q_u32(a32, b32));
      high = vreinterpretq_u8_u32(vzip2q_u32(a32, b32));
    } else {
      const uint64x2_t a64 = vreinterpretq_u64_u8(a);
      const uint64x2_t b64 = vreinterpretq_u64_u8(b);
      low = vreinterpretq_u8_u64(vzip1q_u64(a64, b64));
      high = vreinterpretq_u8_u64(vzip2q_u64(a64, b64));
    }
  }
};

}  // namespace

void copyRotatedNeon64(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                       int32_t width, int32_t height) {
  copyRotatedInBands<Neon64Lanes>(source, dest, offset, pitch, width, height);
}

}  // namespace kelbar

#endif
