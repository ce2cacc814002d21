#pragma once
// The two black-and-white forms the library exchanges with the Java side.
//
// BitRow: one byte per pixel, 0 white and any other value black; every byte
// the library writes into one is exactly 0 or 1 (the elements of a boolean[]).
//
// PackedBitMatrix: width x height pixels in 32-bit words, rowWords words per
// row, rows one after another; pixel (x, y) is bit x % 32 of word
// y * rowWords + x / 32, bit 0 least significant, a set bit black.
#include <cstdint>

namespace kelbar {

// (width + 31) >> 5, the words per matrix row, formed so that no width
// overflows; equal to (width + 31) / 32 for every width >= 1.
inline int32_t matrixRowWords(int32_t width) {
  return static_cast<int32_t>((static_cast<int64_t>(width) + 31) >> 5);
}

}  // namespace kelbar
