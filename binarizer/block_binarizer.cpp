#include "binarizer/binarizer.h"

#include <cstddef>
#include <cstring>

#include "common/bit_matrix.h"

namespace kelbar {

namespace {

constexpr int32_t kBlockShift = 3;  // blocks of 8 x 8 pixels
constexpr int32_t kBlockSize = 1 << kBlockShift;
constexpr int32_t kWindow = 5;  // smoothing window of 5 x 5 block levels
// A block whose pixels span at most this much is of low contrast.
constexpr int32_t kLowContrastSpread = 24;

// Pass 1: one level per whole block, in raster order, so the neighbours a
// low-contrast block leans on already hold their final pass-1 levels.
void computeBlockLevels(const uint8_t* luminances, int32_t width, int32_t subWidth,
                        int32_t subHeight, uint8_t* grid) {
  for (int32_t k = 0; k < subHeight; ++k) {
    for (int32_t i = 0; i < subWidth; ++i) {
      const uint8_t* block = luminances + (static_cast<ptrdiff_t>(k) * width + i) * kBlockSize;
      int32_t minimum = 255;
      int32_t maximum = 0;
      int32_t sum = 0;
      for (int32_t y = 0; y < kBlockSize; ++y, block += width) {
        for (int32_t x = 0; x < kBlockSize; ++x) {
          const int32_t pixel = block[x];
          sum += pixel;
          if (pixel < minimum) minimum = pixel;
          if (pixel > maximum) maximum = pixel;
        }
      }

      uint8_t* cell = grid + static_cast<ptrdiff_t>(k) * subWidth + i;
      int32_t level;
      if (maximum - minimum > kLowContrastSpread) {
        level = sum >> (2 * kBlockShift);  // the mean of 64
      } else {
        // Low contrast: half the minimum, unless the blocks above, above-left
        // and left estimate a level above the minimum itself.
        level = minimum >> 1;
        if (i > 0 && k > 0) {
          const int32_t above = cell[-subWidth];
          const int32_t aboveLeft = cell[-subWidth - 1];
          const int32_t left = cell[-1];
          const int32_t estimate = (above + aboveLeft + 2 * left) >> 2;
          if (estimate > minimum) level = estimate;
        }
      }
      *cell = static_cast<uint8_t>(level);
    }
  }
}

// Pass 2: the mean of every window of 5 grid rows, stored in its top-left
// cell, with five running column sums per window row. Only called with
// subHeight >= 5. A window covers only its top-left cell and cells right of
// or below it, so each mean is taken over unsmoothed levels.
//
// A grid narrower than 5 columns (a frame under 40 pixels wide) has no
// 5 x 5 window; there each window row gets one window as wide as the grid,
// subWidth x 5 cells, whose mean goes to cell (0, j). Pass 3 then thresholds
// every block at the mean of the five grid rows centred on it (moved inward
// at the top and bottom), just as a wide grid does along its columns.
void smoothBlockLevels(int32_t subWidth, int32_t subHeight, uint8_t* grid) {
  const int32_t windowColumns = subWidth < kWindow ? subWidth : kWindow;
  const int32_t cellsPerWindow = windowColumns * kWindow;
  for (int32_t j = 0; j + kWindow <= subHeight; ++j) {
    uint8_t* windowRow = grid + static_cast<ptrdiff_t>(j) * subWidth;
    int32_t columnSum[kWindow] = {};
    int32_t total = 0;
    for (int32_t c = 0; c < windowColumns; ++c) {
      for (int32_t r = 0; r < kWindow; ++r) columnSum[c] += windowRow[r * subWidth + c];
      total += columnSum[c];
    }
    windowRow[0] = static_cast<uint8_t>(total / cellsPerWindow);

    for (int32_t i = 1; i + kWindow <= subWidth; ++i) {
      const int32_t leaving = columnSum[0];
      for (int32_t c = 0; c < kWindow - 1; ++c) columnSum[c] = columnSum[c + 1];
      const uint8_t* entering = windowRow + i + kWindow - 1;
      int32_t fresh = 0;
      for (int32_t r = 0; r < kWindow; ++r) fresh += entering[r * subWidth];
      columnSum[kWindow - 1] = fresh;
      total = total - leaving + fresh;
      windowRow[i] = static_cast<uint8_t>(total / cellsPerWindow);
    }
  }
}

// The window cell that thresholds block index b along one axis of `cells`
// grid cells: b - 2 moved inward so the window lies inside the grid; 0 when
// fewer than 5 cells fit.
int32_t windowCell(int32_t b, int32_t cells) {
  if (cells < kWindow) return 0;
  const int32_t cell = b - kWindow / 2;
  if (cell < 0) return 0;
  if (cell > cells - kWindow) return cells - kWindow;
  return cell;
}

// Sets the bits of the pixels of one block (or partial block) that are darker
// than the threshold, strictly.
void thresholdBlock(const uint8_t* luminances, int32_t width, int32_t left, int32_t top,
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

// Pass 3 for a frame too small to hold one whole block: the frame is taken as
// one block. A spread of 24 or less is low contrast and thresholds at half the
// minimum, which leaves every pixel white; otherwise the threshold is the
// frame's mean. Reads only the frame, never blockScratch (which may be empty).
void thresholdTinyFrame(const uint8_t* luminances, int32_t width, int32_t height,
                        uint32_t* words, int32_t rowWords) {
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
  thresholdBlock(luminances, width, 0, 0, width, height, threshold, words, rowWords);
}

}  // namespace

void binarizeEntireImage(int32_t width, int32_t height, const uint8_t* luminances,
                         uint8_t* blockScratch, int32_t* matrix) {
  if (width < 1 || height < 1) return;
  const int32_t subWidth = width >> kBlockShift;
  const int32_t subHeight = height >> kBlockShift;
  const int32_t rowWords = matrixRowWords(width);
  // Matrix words are manipulated unsigned so that bit 31 is an ordinary bit.
  uint32_t* words = reinterpret_cast<uint32_t*>(matrix);
  std::memset(words, 0, static_cast<size_t>(rowWords) * static_cast<size_t>(height) *
                            sizeof(uint32_t));

  if (subWidth == 0 || subHeight == 0) {
    thresholdTinyFrame(luminances, width, height, words, rowWords);
    return;
  }

  computeBlockLevels(luminances, width, subWidth, subHeight, blockScratch);
  if (subHeight >= kWindow) smoothBlockLevels(subWidth, subHeight, blockScratch);

  // Pass 3: every block, the partial ones along the right and bottom included.
  const int32_t blockColumns = subWidth + ((width & (kBlockSize - 1)) != 0 ? 1 : 0);
  const int32_t blockRows = subHeight + ((height & (kBlockSize - 1)) != 0 ? 1 : 0);
  for (int32_t k = 0; k < blockRows; ++k) {
    const int32_t top = k * kBlockSize;
    const int32_t rows = k < subHeight ? kBlockSize : height - top;
    const uint8_t* cellRow =
        blockScratch + static_cast<ptrdiff_t>(windowCell(k, subHeight)) * subWidth;
    for (int32_t i = 0; i < blockColumns; ++i) {
      const int32_t left = i * kBlockSize;
      const int32_t columns = i < subWidth ? kBlockSize : width - left;
      const int32_t threshold = cellRow[windowCell(i, subWidth)];
      thresholdBlock(luminances, width, left, top, columns, rows, threshold, words, rowWords);
    }
  }
}

}  // namespace kelbar
