#pragma once
// The block binarizer with its two pixel sweeps done in vectors, written once
// for any instruction set that provides the two kernels below. The block grid
// and its smoothing are the scalar form's own; the matrix words are written
// whole, each once, instead of cleared and then set bit by bit.
#include <cstddef>
#include <cstdint>

#include "binarizer/block_grid.h"
#include "common/bit_matrix.h"

namespace kelbar {

// Kernels provides
//   measureBlockPair(pair, width, measures): the two whole blocks side by side
//     at `pair` (16 pixels across, 8 rows `width` apart);
//   packBelow32(pixels, width, rows, thresholds, words, rowWords): for each of
//     `rows` rows of 32 pixels, the word whose bit x is set when pixel x is
//     below byte x / 8 of `thresholds`, strictly; rows `width` bytes apart,
//     words `rowWords` apart.
template <typename Kernels>
void binarizeEntireImageInVectors(int32_t width, int32_t height, const uint8_t* luminances,
                                  uint8_t* blockScratch, int32_t* matrix) {
  if (binarizeFrameWithoutGrid(width, height, luminances, matrix)) return;
  const int32_t subWidth = width >> kBlockShift;
  const int32_t subHeight = height >> kBlockShift;
  const int32_t rowWords = matrixRowWords(width);
  uint32_t* words = reinterpret_cast<uint32_t*>(matrix);

  // Pass 1: two blocks per vector; the levels follow in raster order, since a
  // low-contrast block leans on the block to its left.
  for (int32_t k = 0; k < subHeight; ++k) {
    const uint8_t* band = luminances + static_cast<ptrdiff_t>(k) * kBlockSize * width;
    uint8_t* cells = blockScratch + static_cast<ptrdiff_t>(k) * subWidth;
    int32_t i = 0;
    for (; i + 2 <= subWidth; i += 2) {
      BlockMeasure pair[2];
      Kernels::measureBlockPair(band + i * kBlockSize, width, pair);
      cells[i] = blockLevel(pair[0], cells + i, i, k, subWidth);
      cells[i + 1] = blockLevel(pair[1], cells + i + 1, i + 1, k, subWidth);
    }
    if (i < subWidth) {
      cells[i] = blockLevel(measureBlock(band + i * kBlockSize, width), cells + i, i, k,
                            subWidth);
    }
  }
  if (subHeight >= kBlockWindow) smoothBlockLevels(subWidth, subHeight, blockScratch);

  // Pass 3, one band of 8 pixel rows (fewer in the partial block row) at a time.
  const int32_t wholeWords = width >> 5;
  const int32_t blockRows = subHeight + ((height & (kBlockSize - 1)) != 0 ? 1 : 0);
  for (int32_t k = 0; k < blockRows; ++k) {
    const int32_t top = k * kBlockSize;
    const int32_t rows = k < subHeight ? kBlockSize : height - top;
    const uint8_t* band = luminances + static_cast<ptrdiff_t>(top) * width;
    uint32_t* bandWords = words + static_cast<ptrdiff_t>(top) * rowWords;
    const uint8_t* cellRow =
        blockScratch + static_cast<ptrdiff_t>(thresholdWindowCell(k, subHeight)) * subWidth;

    for (int32_t c = 0; c < wholeWords; ++c) {
      uint32_t thresholds = 0;
      for (int32_t g = 0; g < 4; ++g) {
        const uint32_t t = cellRow[thresholdWindowCell(4 * c + g, subWidth)];
        thresholds |= t << (8 * g);
      }
      Kernels::packBelow32(band + 32 * c, width, rows, thresholds, bandWords + c, rowWords);
    }

    // The last word of a row that is not a multiple of 32 wide, partial block
    // included; its bits at x >= width stay 0.
    if (wholeWords < rowWords) {
      for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* line = band + static_cast<ptrdiff_t>(r) * width;
        uint32_t word = 0;
        for (int32_t x = 32 * wholeWords; x < width; ++x) {
          const int32_t t = cellRow[thresholdWindowCell(x >> kBlockShift, subWidth)];
          word |= static_cast<uint32_t>(line[x] < t) << (x & 31);
        }
        bandWords[static_cast<ptrdiff_t>(r) * rowWords + wholeWords] = word;
      }
    }
  }
}

}  // namespace kelbar
