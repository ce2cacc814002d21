#pragma once
// The extent checks of the entry layer: whether the indices a worker will touch,
// given its scalar arguments, lie inside the Java arrays it was handed. All in
// 64-bit arithmetic, so no product or sum of 32-bit arguments overflows; each
// check costs a constant, whatever the sizes.
#include <cstdint>

#include "common/bit_matrix.h"
#include "oned/upc_ean_reader.h"
#include "qrcode/finder_pattern_finder.h"

namespace kelbar {

// Every index base + k * step, for 0 <= k < count, lies in [0, length).
// count < 1 touches nothing and always fits.
inline bool stridedIndicesFit(int64_t base, int64_t step, int64_t count, int64_t length) {
  if (count < 1) return true;
  const int64_t last = base + step * (count - 1);
  const int64_t low = step < 0 ? last : base;
  const int64_t high = step < 0 ? base : last;
  return low >= 0 && high < length;
}

// A product of two 32-bit values, exact in 64 bits.
inline int64_t product64(int32_t a, int32_t b) {
  return static_cast<int64_t>(a) * static_cast<int64_t>(b);
}

// getMatrixRow(bits, width, y, row) reads words y * rowWords .. y * rowWords + rowWords - 1
// and writes row[0 .. width - 1]; a width below 1 touches nothing.
inline bool matrixRowFits(int32_t width, int32_t y, int64_t bitsLength, int64_t rowLength) {
  if (width < 1) return true;
  const int64_t rowWords = matrixRowWords(width);
  return y >= 0 && (static_cast<int64_t>(y) + 1) * rowWords <= bitsLength && rowLength >= width;
}

// getMatrixColumn(bits, width, height, x, column) reads word i * rowWords + x / 32 for
// every i < height and writes column[0 .. height - 1]; a height below 1 touches nothing.
inline bool matrixColumnFits(int32_t width, int32_t height, int32_t x, int64_t bitsLength,
                             int64_t columnLength) {
  if (height < 1) return true;
  return x >= 0 && stridedIndicesFit(x >> 5, matrixRowWords(width), height, bitsLength) &&
         columnLength >= height;
}

// A PackedBitMatrix of width x height pixels fits in `length` words.
inline bool packedMatrixFits(int32_t width, int32_t height, int64_t length) {
  if (width < 1 || height < 1) return true;
  return product64(matrixRowWords(width), height) <= length;
}

// copyRotated reads source[offset - i + j * pitch] for i < height, j < width and
// writes dest[0 .. width * height - 1]; a size below 1 touches nothing.
inline bool rotatedCopyFits(int32_t offset, int32_t pitch, int32_t width, int32_t height,
                            int64_t sourceLength, int64_t destLength) {
  if (width < 1 || height < 1) return true;
  const int64_t across = product64(width - 1, pitch);
  const int64_t low = static_cast<int64_t>(offset) - (height - 1) + (across < 0 ? across : 0);
  const int64_t high = static_cast<int64_t>(offset) + (across > 0 ? across : 0);
  return low >= 0 && high < sourceLength && product64(width, height) <= destLength;
}

// binarizeRow reads luminances[offset + k * stride] for k < width and writes
// row[0 .. width - 1]; a width below 1 touches nothing.
inline bool rowSamplesFit(int32_t width, int32_t offset, int32_t stride, int64_t luminancesLength,
                          int64_t rowLength) {
  if (width < 1) return true;
  return stridedIndicesFit(offset, stride, width, luminancesLength) && rowLength >= width;
}

// findFinderPatterns reads the whole matrix and may write the three centres.
inline bool finderCallFits(int32_t width, int32_t height, int64_t bitsLength,
                           int64_t outputLength) {
  return packedMatrixFits(width, height, bitsLength) && outputLength >= kFinderResultFloats;
}

// recordPattern reads row[firstPixel ..] and writes at least one counter; a first
// pixel at or past the row's end is in range and measures nothing.
inline bool runMeasureFits(int32_t firstPixel, int64_t countersLength) {
  return firstPixel >= 0 && countersLength >= 1;
}

// patternMatchVariance reads as many counters as the pattern has widths, at least one.
inline bool runScoreFits(int64_t countersLength, int64_t patternLength) {
  return patternLength >= 1 && countersLength >= patternLength;
}

// decodeRow may write a whole RowDecodeResult.
inline bool rowResultFits(int64_t outputLength) { return outputLength >= kRowDecodeResultSize; }

// binarizeEntireImage reads width * height luminances, the block grid of
// (width >> 3) x (height >> 3) bytes and writes rowWords * height matrix words.
// Negative sizes have no meaning and are refused.
inline bool entireImageFits(int32_t width, int32_t height, int64_t luminancesLength,
                            int64_t scratchLength, int64_t matrixLength) {
  if (width < 0 || height < 0) return false;
  return product64(width, height) <= luminancesLength &&
         product64(width >> 3, height >> 3) <= scratchLength &&
         packedMatrixFits(width, height, matrixLength);
}

}  // namespace kelbar
