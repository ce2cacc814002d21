#pragma once
// Luminance to black and white: the quarter-turn copy of a luminance rectangle,
// the single-line binarizer and the whole-frame block binarizer.
// Luminance bytes are always read as unsigned 0-255.
#include <cstdint>

namespace kelbar {

// dest[i * width + j] = source[offset - i + j * pitch] for 0 <= i < height,
// 0 <= j < width: the rectangle turned a quarter turn counter-clockwise.
void copyRotated(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                 int32_t width, int32_t height);

// Binarizes the samples luminances[offset + k * stride], k < width, into
// row[0 .. width - 1] (a histogram black point and a sharpening test).
void binarizeRow(int32_t width, const uint8_t* luminances, int32_t offset, int32_t stride,
                 uint8_t* row);

// Binarizes a width x height frame by 8 x 8 blocks against a smoothed local
// threshold into the PackedBitMatrix `matrix`; blockScratch holds the block grid.
void binarizeEntireImage(int32_t width, int32_t height, const uint8_t* luminances,
                         uint8_t* blockScratch, int32_t* matrix);

}  // namespace kelbar
