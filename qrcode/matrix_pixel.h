#pragma once
// Pixel reads from a PackedBitMatrix, one 32-bit word at a time.
#include <cstdint>

#include "common/bit_matrix.h"

namespace kelbar {

// The first word of matrix row y; the product is formed in 64 bits.
inline const int32_t* matrixRow(const int32_t* bits, int32_t width, int32_t y) {
  return bits + static_cast<int64_t>(y) * matrixRowWords(width);
}

// Pixel x of a row given by its first word; a set bit is black.
inline bool isBlackPixel(const int32_t* row, int32_t x) {
  return ((static_cast<uint32_t>(row[x >> 5]) >> (x & 31)) & 1u) != 0;
}

}  // namespace kelbar
