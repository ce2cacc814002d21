#include "binarizer/block_grid.h"

#include <cstring>

#include "common/bit_matrix.h"

namespace kelbar {

// The mean of every window of 5 grid rows, stored in its top-left cell, with
// five running column sums per window row. A window covers only its top-left
// cell and cells right of or below it, so each mean is taken over unsmoothed
// levels.
//
// A grid narrower than 5 columns (a frame under 40 pixels wide) has no
// 5 x 5 window; there each window row gets one window as wide as the grid,
// subWidth x 5 cells, whose mean goes to cell (0, j). Pass 3 then thresholds
// every block at the mean of the five grid rows centred on it (moved inward
// at the top and bottom), just as a wide grid does along its columns.
void smoothBlockLevels(int32_t subWidth, int32_t subHeight, uint8_t* grid) {
  const int32_t windowColumns = subWidth < kBlockWindow ? subWidth : kBlockWindow;
  const int32_t cellsPerWindow = windowColumns * kBlockWindow;
  for (int32_t j = 0; j + kBlockWindow <= subHeight; ++j) {
    uint8_t* windowRow = grid + static_cast<ptrdiff_t>(j) * subWidth;
    int32_t columnSum[kBlockWindow] = {};
    int32_t total = 0;
    for (int32_t c = 0; c < windowColumns; ++c) {
      for (int32_t r = 0; r < kBlockWindow; ++r) columnSum[c] += windowRow[r * subWidth + c];
      total += columnSum[c];
    }
    windowRow[0] = static_cast<uint8_t>(total / cellsPerWindow);

    for (int32_t i = 1; i + kBlockWindow <= subWidth; ++i) {
      const int32_t leaving = columnSum[0];
      for (int32_t c = 0; c < kBlockWindow - 1; ++c) columnSum[c] = columnSum[c + 1];
      const uint8_t* entering = windowRow + i + kBlockWindow - 1;
      int32_t fresh = 0;
      for (int32_t r = 0; r < kBlockWindow; ++r) fresh += entering[r * subWidth];
      columnSum[kBlockWindow - 1] = fresh;
      total = total - leaving + fresh;
      windowRow[i] = static_cast<uint8_t>(total / cellsPerWindow);
    }
  }
}

void setBitsBelowThreshold(const uint8_t* luminances, int32_t width, int32_t left, int32_t top,
                           int32_t columns, int32_t rows, int32_t threshold, uint32_t* words,
                           int32_t rowWords) {
  for (int32_t y = top; y < top + rows; ++y) {
    const uint8_t* line = luminances + static_cast<ptrdiff_t>(y) * width;
    uint32_t* wordRow = words + static_cast<ptrdiff_t>(y) * rowWords;
    for (int32_t x = left; x < left + columns; ++x) {
      const uint32_t black = line[x] < threshold ? 1u : 0u;
      wordRow[x >> 5] |= black << (x & 31);
    }
  }
}

// A tiny frame is taken as one block. A spread of 24 or less is low contrast
// and thresholds at half the minimum, which leaves every pixel white; otherwise
// the threshold is the frame's mean.
bool binarizeFrameWithoutGrid(int32_t width, int32_t height, const uint8_t* luminances,
                              int32_t* matrix) {
  if (width < 1 || height < 1) return true;
  if (width >= kBlockSize && height >= kBlockSize) return false;
  const int32_t rowWords = matrixRowWords(width);
  // Matrix words are manipulated unsigned so that bit 31 is an ordinary bit.
  uint32_t* words = reinterpret_cast<uint32_t*>(matrix);
  std::memset(words, 0,
              static_cast<size_t>(rowWords) * static_cast<size_t>(height) * sizeof(uint32_t));
  const ptrdiff_t pixels = static_cast<ptrdiff_t>(width) * height;
  int32_t minimum = 255;
  int32_t maximum = 0;
  uint64_t sum = 0;
  for (ptrdiff_t p = 0; p < pixels; ++p) {
    const int32_t pixel = luminances[p];
    sum += static_cast<uint32_t>(pixel);
    if (pixel < minimum) minimum = pixel;
    if (pixel > maximum) maximum = pixel;
  }
  const int32_t threshold = maximum - minimum > kLowContrastSpread
                                ? static_cast<int32_t>(sum / static_cast<uint64_t>(pixels))
                                : minimum >> 1;
  setBitsBelowThreshold(luminances, width, 0, 0, width, height, threshold, words, rowWords);
  return true;
}

}  // namespace kelbar
