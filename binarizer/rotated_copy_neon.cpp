/*
 * Supplies the 16-byte load, store and interleave steps for 32-bit ARM and hands them to
 * copyRotatedInTiles, which transposes whole tiles with them and copies the remaining edges sample
 * by sample.
 */
#include "common/simd.h"
#if defined(KELBAR_SIMD_NEON) && !defined(KELBAR_SIMD_NEON64)
#include <arm_neon.h>

#include "binarizer/rotated_copy_kernels.h"
#include "binarizer/rotated_copy_tiles.h"

namespace kelbar {

namespace {

// Intrinsics common to 32- and 64-bit ARM; AArch64 has a form of its own.
struct NeonLanes {
  using Vector = uint8x16_t;
  static Vector load(const uint8_t* p) { return vld1q_u8(p); }
  static void store(uint8_t* p, Vector v) { vst1q_u8(p, v); }

  template <int32_t kUnitBytes>
  static void interleave(Vector a, Vector b, Vector& low, Vector& high) {
    if constexpr (kUnitBytes == 1) {
      // One vzipq yields both results: val[0] is a0 b0 a1 b1 up to b7, val[1] continues from a8
      // b8.
      const uint8x16x2_t z = vzipq_u8(a, b);
      low = z.val[0];
      high = z.val[1];
    } else if constexpr (kUnitBytes == 2) {
      const uint16x8x2_t z = vzipq_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b));
      low = vreinterpretq_u8_u16(z.val[0]);
      high = vreinterpretq_u8_u16(z.val[1]);
    } else if constexpr (kUnitBytes == 4) {
      const uint32x4x2_t z = vzipq_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b));
      low = vreinterpretq_u8_u32(z.val[0]);
      high = vreinterpretq_u8_u32(z.val[1]);
    } else {
      // vzipq has no form for 64-bit units, so the last round joins halves instead: low is bytes 0
      // to 7 of a, then those of b.
      low = vcombine_u8(vget_low_u8(a), vget_low_u8(b));
      high = vcombine_u8(vget_high_u8(a), vget_high_u8(b));
    }
  }
};

}  // namespace

void copyRotatedNeon(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                     int32_t width, int32_t height) {
  copyRotatedInTiles<NeonLanes>(source, dest, offset, pitch, width, height);
}

}  // namespace kelbar
#endif
