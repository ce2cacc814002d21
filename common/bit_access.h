#pragma once
// Reversal of a BitRow and extraction of one row or column of a PackedBitMatrix.
#include <cstdint>

#include "common/bit_matrix.h"

namespace kelbar {

// Reverses bits[0 .. length - 1] in place; values are moved unchanged.
void reverseBitRow(uint8_t* bits, int32_t length);

// Unpacks matrix row y into row[0 .. width - 1] as 0 / 1; width < 1 writes nothing.
void getMatrixRow(const int32_t* bits, int32_t width, int32_t y, uint8_t* row);

// Unpacks column x of matrix rows 0 .. height - 1 into column[0 .. height - 1];
// height < 1 writes nothing.
void getMatrixColumn(const int32_t* bits, int32_t width, int32_t height, int32_t x,
                     uint8_t* column);

}  // namespace kelbar
