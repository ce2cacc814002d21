#pragma once
// The frame, block grid and matrix that the vector forms of the block
// binarizer work on, and the order in which they interleave the passes.
#include <cstdint>

#include "binarizer/block_grid.h"
#include "common/bit_matrix.h"

namespace kelbar {

// A frame of at least 8 x 8 pixels with its block grid and matrix, as the
// vector forms take it.
class BlockFrame {
 public:
  BlockFrame(int32_t width, int32_t height, const uint8_t* luminances, uint8_t* grid,
             int32_t* matrix)
      : width_(width),
        height_(height),
        subWidth_(width >> kBlockShift),
        subHeight_(height >> kBlockShift),
        rowWords_(matrixRowWords(width)),
        luminances_(luminances),
        grid_(grid),
        words_(reinterpret_cast<uint32_t*>(matrix)) {}

 protected:
  // The three passes interleaved by rows of the grid, so that a band of
  // pixels is thresholded soon after pass 1 read it, while it is still in the
  // cache: measureRow(k) for every grid row, smoothRow(j) for every window
  // row, thresholdBand(b, k) for every band, k the last grid row measured by
  // then. The order keeps every read seeing what the passes run one after
  // another would show it: window row j, smoothed once pass 1 has reached
  // grid row j + 4, overwrites only grid row j, which pass 1 (it reads only
  // the row above its own) and later windows no longer read; band b takes
  // window row max(b - 2, 0), done by then.
  template <typename Measure, typename Smooth, typename Threshold>
  void runPasses(Measure measureRow, Smooth smoothRow, Threshold thresholdBand) const {
    const int32_t blockRows = subHeight_ + ((height_ & (kBlockSize - 1)) != 0 ? 1 : 0);
    if (subWidth_ < kBlockWindow || subHeight_ < kBlockWindow) {
      // A grid with no 5 x 5 window: the passes one after another.
      for (int32_t k = 0; k < subHeight_; ++k) measureRow(k);
      if (subHeight_ >= kBlockWindow) smoothBlockLevels(subWidth_, subHeight_, grid_);
      for (int32_t b = 0; b < blockRows; ++b) thresholdBand(b, subHeight_ - 1);
      return;
    }
    int32_t band = 0;
    for (int32_t k = 0; k < subHeight_; ++k) {
      measureRow(k);
      if (k < kBlockWindow - 1) continue;
      const int32_t smoothed = k - (kBlockWindow - 1);
      smoothRow(smoothed);
      for (; band - kBlockWindow / 2 <= smoothed; ++band) thresholdBand(band, k);
    }
    for (; band < blockRows; ++band) thresholdBand(band, subHeight_ - 1);
  }

  const int32_t width_;
  const int32_t height_;
  const int32_t subWidth_;
  const int32_t subHeight_;
  const int32_t rowWords_;
  const uint8_t* const luminances_;
  uint8_t* const grid_;
  uint32_t* const words_;
};

}  // namespace kelbar
