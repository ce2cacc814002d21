/*
 * Turns luminance into packed black and white bits. The scalar form runs three passes over the
 * grid in blockScratch: a level per whole block, smoothing in place, then a threshold per block
 * for its pixels. The other entry point picks a vector form at build time, testing for AVX2 at run
 * time, and uses the scalar form where there is none.
 */
#include <cstddef>
#include <cstring>

#include "binarizer/binarizer.h"
#include "binarizer/block_binarizer_kernels.h"
#include "binarizer/block_grid.h"
#include "common/bit_matrix.h"
#include "common/cpu_features.h"
#include "common/simd.h"

namespace kelbar {

void binarizeEntireImageScalar(int32_t width, int32_t height, const uint8_t* luminances,
                               uint8_t* blockScratch, int32_t* matrix) {
  if (binarizeFrameWithoutGrid(width, height, luminances, matrix)) return;
  const int32_t subWidth = width >> kBlockShift;
  const int32_t subHeight = height >> kBlockShift;
  const int32_t rowWords = matrixRowWords(width);
  // Matrix words are manipulated unsigned so that bit 31 is an ordinary bit.
  uint32_t* words = reinterpret_cast<uint32_t*>(matrix);
  std::memset(words, 0,
              static_cast<size_t>(rowWords) * static_cast<size_t>(height) * sizeof(uint32_t));

  // Pass 1: one level per whole block, in raster order.
  for (int32_t k = 0; k < subHeight; ++k) {
    for (int32_t i = 0; i < subWidth; ++i) {
      // Pixel row 8 k, column 8 i: at width 640, block (2, 1) starts at (640 + 2) * 8 = 5136 = 8 *
      // 640 + 16.
      const uint8_t* block = luminances + (static_cast<ptrdiff_t>(k) * width + i) * kBlockSize;
      // Raster order matters: a low-contrast block may take its level from the cells above and to
      // the left, which must already be final.
      uint8_t* cell = blockScratch + static_cast<ptrdiff_t>(k) * subWidth + i;
      *cell = blockLevel(measureBlock(block, width), cell, i, k, subWidth);
    }
  }
  if (subHeight >= kBlockWindow) smoothBlockLevels(subWidth, subHeight, blockScratch);

  // Pass 3: every block, the partial ones along the right and bottom included.
  const int32_t blockColumns = subWidth + ((width & (kBlockSize - 1)) != 0 ? 1 : 0);
  const int32_t blockRows = subHeight + ((height & (kBlockSize - 1)) != 0 ? 1 : 0);
  for (int32_t k = 0; k < blockRows; ++k) {
    const int32_t top = k * kBlockSize;
    const int32_t rows = k < subHeight ? kBlockSize : height - top;
    const uint8_t* cellRow =
        blockScratch + static_cast<ptrdiff_t>(thresholdWindowCell(k, subHeight)) * subWidth;
    for (int32_t i = 0; i < blockColumns; ++i) {
      const int32_t left = i * kBlockSize;
      // Width 645 gives 80 whole blocks and an 81st of 645 - 640 = 5 columns.
      const int32_t columns = i < subWidth ? kBlockSize : width - left;
      // A window's mean sits in its first cell, so block i reads cell i - 2, held to the grid:
      // with 80 columns, block 40 reads cell 38 and partial block 80 reads cell 75.
      const int32_t threshold = cellRow[thresholdWindowCell(i, subWidth)];
      setBitsBelowThreshold(luminances, width, left, top, columns, rows, threshold, words,
                            rowWords);
    }
  }
}

void binarizeEntireImage(int32_t width, int32_t height, const uint8_t* luminances,
                         uint8_t* blockScratch, int32_t* matrix) {
#if defined(KELBAR_SIMD_AVX2)
  // Widened before multiplying, so the pixel count cannot overflow 32 bits.
  if (useAvx2For(static_cast<int64_t>(width) * height)) {
    binarizeEntireImageAvx2(width, height, luminances, blockScratch, matrix);
    return;
  }
#endif
#if defined(KELBAR_SIMD_SSE2)
  binarizeEntireImageSse2(width, height, luminances, blockScratch, matrix);
#elif defined(KELBAR_SIMD_NEON64)
  binarizeEntireImageNeon64(width, height, luminances, blockScratch, matrix);
#elif defined(KELBAR_SIMD_NEON)
  binarizeEntireImageNeon(width, height, luminances, blockScratch, matrix);
#else
  binarizeEntireImageScalar(width, height, luminances, blockScratch, matrix);
#endif
}

}  // namespace kelbar
