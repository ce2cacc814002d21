/*
 * Reverses a byte-per-pixel row in place and unpacks single rows or columns of a packed bit matrix
 * into bytes of 0 or 1.
 */
#include "common/bit_access.h"

#include <cstddef>

namespace kelbar {

void reverseBitRow(uint8_t* bits, int32_t length) {
  // An odd length leaves the middle byte alone: length 5 swaps 0 with 4 and 1 with 3. Lengths
  // below 2 swap nothing.
  const int32_t half = length >> 1;
  for (int32_t i = 0; i < half; ++i) {
    const uint8_t t = bits[i];
    bits[i] = bits[length - 1 - i];
    bits[length - 1 - i] = t;
  }
}

void getMatrixRow(const int32_t* bits, int32_t width, int32_t y, uint8_t* row) {
  if (width < 1) return;
  const int32_t rowWords = matrixRowWords(width);
  // The product is taken in 64 bits because y * rowWords can exceed 32 bits in a large matrix.
  const int32_t* words = bits + static_cast<int64_t>(y) * rowWords;
  for (int32_t k = 0; k < width; ++k) {
    const uint32_t word = static_cast<uint32_t>(words[k >> 5]);
    row[k] = static_cast<uint8_t>((word >> (k & 31)) & 1u);
  }
}

void getMatrixColumn(const int32_t* bits, int32_t width, int32_t height, int32_t x,
                     uint8_t* column) {
  if (height < 1) return;
  const int32_t rowWords = matrixRowWords(width);
  // Word and bit are the same in every row: x = 37 reads bit 5 of word 1.
  const int32_t wordInRow = x >> 5;
  const int32_t shift = x & 31;
  for (int32_t i = 0; i < height; ++i) {
    // Indexed, not stepped: a pointer stepped past the last row would point
    // up to a row's length beyond the matrix.
    const int32_t word = bits[static_cast<ptrdiff_t>(i) * rowWords + wordInRow];
    column[i] = static_cast<uint8_t>((static_cast<uint32_t>(word) >> shift) & 1u);
  }
}

}  // namespace kelbar
