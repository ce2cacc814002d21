#pragma once
// Luminance to black and white: the quarter-turn copy of a luminance rectangle,
// the single-line binarizer and the whole-frame block binarizer.
// Luminance bytes are always read as unsigned 0-255.
//
// copyRotated and binarizeEntireImage take the best vector form the processor
// runs: AVX2 where an x86-64 processor has it, else SSE2; AArch64's own NEON
// form; 32-bit ARM's NEON form (rotated_copy_kernels.h and
// block_binarizer_kernels.h list them). Their ...Scalar forms are the
// byte-at-a-time definitions they are held to, always built, so both can run
// side by side.
#include <cstdint>

namespace kelbar {

// dest[i * width + j] = source[offset - i + j * pitch] for 0 <= i < height,
// 0 <= j < width: the rectangle turned a quarter turn counter-clockwise.
// Copies tiles of 16 output rows through registers; the edges that fill no
// tile go sample by sample.
void copyRotated(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch, int32_t width,
                 int32_t height);

// The same copy, one sample at a time in output order.
void copyRotatedScalar(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                       int32_t width, int32_t height);

// Binarizes the samples luminances[offset + k * stride], k < width, into
// row[0 .. width - 1] (a histogram black point and a sharpening test).
void binarizeRow(int32_t width, const uint8_t* luminances, int32_t offset, int32_t stride,
                 uint8_t* row);

// Binarizes a width x height frame by 8 x 8 blocks against a smoothed local
// threshold into the PackedBitMatrix `matrix`; blockScratch holds the block grid.
// Measures several blocks per vector and packs 32 thresholded pixels (or more)
// into matrix words at once.
void binarizeEntireImage(int32_t width, int32_t height, const uint8_t* luminances,
                         uint8_t* blockScratch, int32_t* matrix);

// The same binarization, one pixel at a time.
void binarizeEntireImageScalar(int32_t width, int32_t height, const uint8_t* luminances,
                               uint8_t* blockScratch, int32_t* matrix);

}  // namespace kelbar
