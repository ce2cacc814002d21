/*
 * Picks the quarter-turn copy for each call: the AVX2 form where the build has it and useAvx2For
 * accepts the size, otherwise the one form the build's instruction set selects, down to the scalar
 * loop.
 */
#include "binarizer/binarizer.h"
#include "binarizer/rotated_copy_kernels.h"
#include "binarizer/rotated_copy_region.h"
#include "common/cpu_features.h"
#include "common/simd.h"

namespace kelbar {

void copyRotatedScalar(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                       int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  copyRotatedRegion(source, dest, offset, pitch, width, 0, height, 0, width);
}

void copyRotated(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch, int32_t width,
                 int32_t height) {
#if defined(KELBAR_SIMD_AVX2)
  // Widened before multiplying, since width * height can pass 2^31 - 1. A sample is one byte, so
  // the product is also the byte count.
  if (useAvx2For(static_cast<int64_t>(width) * height)) {
    copyRotatedAvx2(source, dest, offset, pitch, width, height);
    return;
  }
#endif
#if defined(KELBAR_SIMD_SSE2)
  copyRotatedSse2(source, dest, offset, pitch, width, height);
#elif defined(KELBAR_SIMD_NEON64)
  copyRotatedNeon64(source, dest, offset, pitch, width, height);
#elif defined(KELBAR_SIMD_NEON)
  copyRotatedNeon(source, dest, offset, pitch, width, height);
#else
  copyRotatedScalar(source, dest, offset, pitch, width, height);
#endif
}

}  // namespace kelbar
