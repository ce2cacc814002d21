#pragma once
// The sample-by-sample quarter-turn copy of part of the output rectangle: the
// whole of it for the scalar copy, the edges that fill no tile for the tiled one.
#include <cstddef>
#include <cstdint>

namespace kelbar {

// dest[i * width + j] = source[offset - i + j * pitch] for firstRow <= i < endRow,
// firstColumn <= j < endColumn, in output order.
inline void copyRotatedRegion(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                              int32_t width, int32_t firstRow, int32_t endRow, int32_t firstColumn,
                              int32_t endColumn) {
  // Indices in ptrdiff_t: offset - i + j * pitch may pass through values
  // that a 32-bit intermediate cannot hold even when every final index is valid.
  const ptrdiff_t step = pitch;
  for (int32_t i = firstRow; i < endRow; ++i) {
    // Each output row starts one sample further left in the source.
    const uint8_t* sample = source + (static_cast<ptrdiff_t>(offset) - i);
    uint8_t* out = dest + static_cast<ptrdiff_t>(i) * width;
    for (int32_t j = firstColumn; j < endColumn; ++j) {
      out[j] = sample[j * step];
    }
  }
}

}  // namespace kelbar
