#pragma once
// The block binarizer's pieces that every form of it shares: the block level
// rule, the smoothing of the block grid, the choice of a block's threshold
// cell, and the thresholding of frames too small to hold a whole block.
#include <cstddef>
#include <cstdint>

namespace kelbar {

constexpr int32_t kBlockShift = 3;  // blocks of 8 x 8 pixels
constexpr int32_t kBlockSize = 1 << kBlockShift;
constexpr int32_t kBlockWindow = 5;  // smoothing window of 5 x 5 block levels
// A block whose pixels span at most this much is of low contrast.
constexpr int32_t kLowContrastSpread = 24;

// The lowest and highest pixel of one block and the sum of its pixels.
struct BlockMeasure {
  int32_t minimum;
  int32_t maximum;
  int32_t sum;
};

// One whole block at `block`, rows `width` bytes apart, pixel by pixel.
inline BlockMeasure measureBlock(const uint8_t* block, int32_t width) {
  BlockMeasure measure = {255, 0, 0};
  for (int32_t y = 0; y < kBlockSize; ++y) {
    // Indexed, not stepped: a pointer stepped past the last row would point
    // beyond the frame.
    const uint8_t* line = block + static_cast<ptrdiff_t>(y) * width;
    for (int32_t x = 0; x < kBlockSize; ++x) {
      const int32_t pixel = line[x];
      measure.sum += pixel;
      if (pixel < measure.minimum) measure.minimum = pixel;
      if (pixel > measure.maximum) measure.maximum = pixel;
    }
  }
  return measure;
}

// The level that the blocks above, above-left and left of `cell` estimate for
// a low-contrast block, from their pass-1 levels.
inline int32_t neighbourEstimate(const uint8_t* cell, int32_t subWidth) {
  const int32_t above = cell[-subWidth];
  const int32_t aboveLeft = cell[-subWidth - 1];
  const int32_t left = cell[-1];
  return (above + aboveLeft + 2 * left) >> 2;
}

// The pass-1 level of block (i, k) whose grid cell is `cell`. Blocks are
// visited in raster order, so the neighbours a low-contrast block leans on
// already hold their final pass-1 levels.
inline uint8_t blockLevel(const BlockMeasure& measure, const uint8_t* cell, int32_t i, int32_t k,
                          int32_t subWidth) {
  if (measure.maximum - measure.minimum > kLowContrastSpread) {
    return static_cast<uint8_t>(measure.sum >> (2 * kBlockShift));  // the mean of 64
  }
  // Low contrast: half the minimum, unless the blocks above, above-left and
  // left estimate a level above the minimum itself.
  int32_t level = measure.minimum >> 1;
  if (i > 0 && k > 0) {
    const int32_t estimate = neighbourEstimate(cell, subWidth);
    if (estimate > measure.minimum) level = estimate;
  }
  return static_cast<uint8_t>(level);
}

// Pass 2: replaces each complete 5 x 5 window of levels by its mean, stored in
// the window's top-left cell. Only called with subHeight >= 5.
void smoothBlockLevels(int32_t subWidth, int32_t subHeight, uint8_t* grid);

// The window cell that thresholds block index b along one axis of `cells`
// grid cells: b - 2 moved inward so the window lies inside the grid; 0 when
// fewer than 5 cells fit.
inline int32_t thresholdWindowCell(int32_t b, int32_t cells) {
  if (cells < kBlockWindow) return 0;
  const int32_t cell = b - kBlockWindow / 2;
  if (cell < 0) return 0;
  if (cell > cells - kBlockWindow) return cells - kBlockWindow;
  return cell;
}

// Sets, by OR into cleared words, the bits of the pixels of one block (or
// partial block) that are darker than the threshold, strictly.
void setBitsBelowThreshold(const uint8_t* luminances, int32_t width, int32_t left, int32_t top,
                           int32_t columns, int32_t rows, int32_t threshold, uint32_t* words,
                           int32_t rowWords);

// The frames that have no block grid: an empty one is left alone, and one too
// small to hold a whole block is thresholded as a single block into a cleared
// matrix, reading only the frame, never blockScratch (which may be empty).
// Returns false, having done nothing, for a frame of at least 8 x 8 pixels.
bool binarizeFrameWithoutGrid(int32_t width, int32_t height, const uint8_t* luminances,
                              int32_t* matrix);

}  // namespace kelbar
