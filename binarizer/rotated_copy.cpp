#include "binarizer/binarizer.h"
#include "binarizer/rotated_copy_region.h"
#include "common/simd.h"

namespace kelbar {

void copyRotatedScalar(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                       int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  copyRotatedRegion(source, dest, offset, pitch, width, 0, height, 0, width);
}

#if defined(KELBAR_SIMD_NONE)
void copyRotated(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch, int32_t width,
                 int32_t height) {
  copyRotatedScalar(source, dest, offset, pitch, width, height);
}
#endif

}  // namespace kelbar
