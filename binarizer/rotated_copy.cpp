#include "binarizer/binarizer.h"

#include <cstddef>

namespace kelbar {

void copyRotated(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                 int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  // Indices in ptrdiff_t: offset - i + j * pitch may pass through values
  // that a 32-bit intermediate cannot hold even when every final index is valid.
  const ptrdiff_t step = pitch;
  for (int32_t i = 0; i < height; ++i) {
    // Each output row starts one sample further left in the source.
    const uint8_t* sample = source + (static_cast<ptrdiff_t>(offset) - i);
    for (int32_t j = 0; j < width; ++j) {
      *dest++ = sample[j * step];
    }
  }
}

}  // namespace kelbar
