#pragma once
// The block binarizer in vectors, written once for any instruction set that
// provides the four kernels below: blocks measured two at a time, the grid
// smoothed 16 windows at a time, 32 pixels thresholded into a matrix word at
// once. The matrix words are written whole, each once, instead of cleared and
// then set bit by bit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "binarizer/block_grid.h"
#include "common/bit_matrix.h"

namespace kelbar {

// Threshold bytes are gathered into words, and bits packed, least significant first.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a little-endian target");

// Each step of the passes compiled on its own, so that the registers of one
// loop are not spent on another's.
#define KELBAR_BINARIZER_STEP __attribute__((noinline))

// Kernels provides
//   levelEightBlocks(blocks, width, levels, minimum): for the eight whole
//     blocks side by side at `blocks` (64 pixels across, 8 rows `width`
//     apart), writes each block's mean or, for a low-contrast block, half its
//     minimum into levels[0 .. 7] and its minimum into minimum[0 .. 7];
//     returns the low-contrast blocks as bits 0-7;
//   packBelow32(pixels, width, rows, thresholds, words, rowWords): for each of
//     `rows` rows of 32 pixels, the word whose bit x is set when pixel x is
//     below byte x / 8 of `thresholds`, strictly; rows `width` bytes apart,
//     words `rowWords` apart;
//   kTestsLeaning, and where it is true anyLeaning(above, aboveLeft, left,
//     minimum, lowContrast): whether any block b whose bit is set in
//     lowContrast has (above[b] + aboveLeft[b] + 2 left[b]) >> 2 above
//     minimum[b], bytes b of the 64-bit words and of minimum[0 .. 7];
//   kPackWords, and where it is above 1 packBelowWords(pixels, width, rows,
//     thresholds, words, rowWords): the same for kPackWords neighbouring
//     words of each row at once, pixel x below thresholds[x / 8];
//   sumFiveRows(cells, stride, sums): sums[c] for c < 16, the sum of cells[c]
//     and the four cells below it, `stride` apart;
//   meansOfFive(sums, cells): cells[i] for i < 16, the sum of sums[i .. i + 4]
//     divided by 25.

// One frame of at least 8 x 8 pixels. The three passes are interleaved by
// rows of the grid, so that a band of pixels is thresholded soon after pass 1
// read it, while it is still in the cache. The order keeps every read seeing
// what the passes run one after another would show it: window row j, smoothed
// once pass 1 has reached grid row j + 4, overwrites only grid row j, which
// pass 1 (it reads only the row above its own) and later windows no longer
// read; band k takes window row max(k - 2, 0), done by then.
template <typename Kernels>
class VectorBinarizer {
 public:
  VectorBinarizer(int32_t width, int32_t height, const uint8_t* luminances, uint8_t* grid,
                  int32_t* matrix)
      : width_(width),
        height_(height),
        subWidth_(width >> kBlockShift),
        subHeight_(height >> kBlockShift),
        rowWords_(matrixRowWords(width)),
        luminances_(luminances),
        grid_(grid),
        words_(reinterpret_cast<uint32_t*>(matrix)) {}

  void run() {
    const int32_t blockRows = subHeight_ + ((height_ & (kBlockSize - 1)) != 0 ? 1 : 0);
    if (subWidth_ < kBlockWindow || subHeight_ < kBlockWindow) {
      // A grid with no 5 x 5 window: the passes one after another.
      for (int32_t k = 0; k < subHeight_; ++k) measureBlockRow(k);
      if (subHeight_ >= kBlockWindow) smoothBlockLevels(subWidth_, subHeight_, grid_);
      for (int32_t k = 0; k < blockRows; ++k) thresholdBand(k);
      return;
    }
    int32_t band = 0;
    for (int32_t k = 0; k < subHeight_; ++k) {
      measureBlockRow(k);
      if (k < kBlockWindow - 1) continue;
      const int32_t smoothed = k - (kBlockWindow - 1);
      smoothWindowRow(smoothed);
      for (; band - kBlockWindow / 2 <= smoothed; ++band) thresholdBand(band);
    }
    for (; band < blockRows; ++band) thresholdBand(band);
  }

 private:
  // Pass 1 for grid row k: eight blocks measured at once; the levels follow
  // in raster order, since a low-contrast block leans on the block to its left.
  KELBAR_BINARIZER_STEP void measureBlockRow(int32_t k) {
    // Locals, which the byte stores into the grid cannot be taken to change.
    const int32_t width = width_;
    const int32_t subWidth = subWidth_;
    const uint8_t* band = luminances_ + static_cast<ptrdiff_t>(k) * kBlockSize * width;
    uint8_t* cells = grid_ + static_cast<ptrdiff_t>(k) * subWidth;
    int32_t i = 0;
    for (; i + 8 <= subWidth; i += 8) {
      uint8_t minimum[8];
      uint8_t* eight = cells + i;
      uint32_t lowContrast =
          Kernels::levelEightBlocks(band + i * kBlockSize, width, eight, minimum);
      if (k == 0) continue;
      if (i == 0) lowContrast &= ~1u;
      if (lowContrast == 0) continue;
      if constexpr (Kernels::kTestsLeaning) {
        if (!leansAtFirst(eight, i, subWidth, minimum, lowContrast)) continue;
      }
      settleLowContrast(eight, i, subWidth, minimum, lowContrast);
    }
    for (; i < subWidth; ++i) {
      cells[i] = blockLevel(measureBlock(band + i * kBlockSize, width), cells + i, i, k, subWidth);
    }
  }

  // Whether any low-contrast block among eight[0 .. 7] leans on its
  // neighbours with the levels as measured: the first round of
  // settleLowContrast, in the kernel's vectors. Most groups lean nowhere,
  // and their measured levels are final.
  static bool leansAtFirst(const uint8_t* eight, int32_t i, int32_t subWidth,
                           const uint8_t* minimum, uint32_t lowContrast) {
    uint64_t above;
    uint64_t measured;
    std::memcpy(&above, eight - subWidth, sizeof above);
    std::memcpy(&measured, eight, sizeof measured);
    const uint64_t left = (measured << 8) | (i > 0 ? eight[-1] : 0u);
    const uint64_t aboveLeft = (above << 8) | (i > 0 ? eight[-subWidth - 1] : 0u);
    return Kernels::anyLeaning(above, aboveLeft, left, minimum, lowContrast);
  }

  // The low-contrast rule for blocks i .. i + 7 of a grid row below the
  // first: their measured levels in eight[0 .. 7], their minima in
  // minimum[0 .. 7], their low-contrast blocks in the bits of lowContrast
  // (bit 0 clear when i is 0). A block's final level depends on its left
  // neighbour's, so the eight are settled together by rounds of
  // level = leans ? estimate : measured, each round taking the left levels
  // of the round before: after r rounds the first r blocks are final, and a
  // round that changes nothing has reached the only levels that satisfy the
  // rule for every block. Most groups settle in one or two rounds, where the
  // block-by-block chain took eight dependent steps. The eight levels are
  // bytes of a 64-bit word, byte b being block i + b; shifted up a byte,
  // the word holds each block's left neighbour.
  static void settleLowContrast(uint8_t* eight, int32_t i, int32_t subWidth, const uint8_t* minimum,
                                uint32_t lowContrast) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kTop = ~kLow7;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t above;
    uint64_t measured;
    uint64_t lowest;
    std::memcpy(&above, eight - subWidth, sizeof above);
    std::memcpy(&measured, eight, sizeof measured);
    std::memcpy(&lowest, minimum, sizeof lowest);
    const uint64_t leftOfFirst = i > 0 ? eight[-1] : 0u;
    const uint64_t aboveLeft = (above << 8) | (i > 0 ? eight[-subWidth - 1] : 0u);
    // (A + AL + 2 L) >> 2 is the rounded-down mean of L and that of A and AL.
    const auto meanDown = [](uint64_t a, uint64_t b) { return (a & b) + (((a ^ b) >> 1) & kLow7); };
    const uint64_t aboveMean = meanDown(above, aboveLeft);
    // The low-contrast blocks' top bits: bit b of lowContrast to bit 7 of byte b.
    const uint64_t spread = (lowContrast * kOnes) & 0x8040201008040201ull;
    const uint64_t lowTop = (spread + kLow7) & kTop;
    // estimate > minimum exactly when (estimate + 255 - minimum) >> 1 >= 128.
    const uint64_t notLowest = ~lowest;
    uint64_t levels = measured;
    for (int32_t round = 0; round < 8; ++round) {
      const uint64_t estimate = meanDown(aboveMean, (levels << 8) | leftOfFirst);
      const uint64_t leansTop = meanDown(estimate, notLowest) & lowTop;
      const uint64_t leans = (leansTop >> 7) * 0xFF;
      const uint64_t next = (estimate & leans) | (measured & ~leans);
      if (next == levels) break;
      levels = next;
    }
    if (levels != measured) std::memcpy(eight, &levels, sizeof levels);
  }

  // Pass 2 for window row j, windows in runs of kRun; the column sums of a run
  // are all formed before its means overwrite the run's top-left cells, which
  // no later run reads.
  KELBAR_BINARIZER_STEP void smoothWindowRow(int32_t j) {
    const int32_t subWidth = subWidth_;
    constexpr int32_t kRun = 64;
    const int32_t windows = subWidth - (kBlockWindow - 1);
    uint8_t* windowRow = grid_ + static_cast<ptrdiff_t>(j) * subWidth;
    for (int32_t first = 0; first < windows; first += kRun) {
      const int32_t run = windows - first < kRun ? windows - first : kRun;
      const int32_t columns = run + kBlockWindow - 1;
      uint8_t* cells = windowRow + first;
      uint16_t sums[kRun + kBlockWindow - 1];
      int32_t c = 0;
      for (; c + 16 <= columns; c += 16) Kernels::sumFiveRows(cells + c, subWidth, sums + c);
      // The last columns once more with the 16 that end the run, where there
      // are 16: only columns of this run, none of them smoothed yet.
      if (c < columns && columns >= 16) {
        Kernels::sumFiveRows(cells + columns - 16, subWidth, sums + columns - 16);
        c = columns;
      }
      for (; c < columns; ++c) {
        int32_t sum = 0;
        for (int32_t r = 0; r < kBlockWindow; ++r) sum += cells[r * subWidth + c];
        sums[c] = static_cast<uint16_t>(sum);
      }
      int32_t i = 0;
      for (; i + 16 <= run; i += 16) Kernels::meansOfFive(sums + i, cells + i);
      // Likewise the last windows: means written twice are the same means.
      if (i < run && run >= 16) {
        Kernels::meansOfFive(sums + run - 16, cells + run - 16);
        i = run;
      }
      for (; i < run; ++i) {
        int32_t total = 0;
        for (int32_t w = 0; w < kBlockWindow; ++w) total += sums[i + w];
        cells[i] = static_cast<uint8_t>(total / (kBlockWindow * kBlockWindow));
      }
    }
  }

  // The thresholds of `count` blocks from block column `first` on, out of
  // the window row `cellRow`; away from the grid's edges, neighbouring cells.
  void gatherThresholds(const uint8_t* cellRow, int32_t first, int32_t count,
                        uint8_t* thresholds) const {
    const int32_t firstCell = first - kBlockWindow / 2;
    if (firstCell >= 0 && firstCell + count - 1 <= subWidth_ - kBlockWindow) {
      std::memcpy(thresholds, cellRow + firstCell, static_cast<size_t>(count));
      return;
    }
    for (int32_t g = 0; g < count; ++g) {
      thresholds[g] = cellRow[thresholdWindowCell(first + g, subWidth_)];
    }
  }

  // Pass 3 for band k: 8 pixel rows (fewer in the partial block row), every
  // matrix word of them written whole.
  KELBAR_BINARIZER_STEP void thresholdBand(int32_t k) {
    // Locals, which the stores into the matrix cannot be taken to change.
    const int32_t width = width_;
    const int32_t subWidth = subWidth_;
    const int32_t rowWords = rowWords_;
    const int32_t top = k * kBlockSize;
    const int32_t rows = k < subHeight_ ? kBlockSize : height_ - top;
    const uint8_t* band = luminances_ + static_cast<ptrdiff_t>(top) * width;
    uint32_t* bandWords = words_ + static_cast<ptrdiff_t>(top) * rowWords;
    const uint8_t* cellRow =
        grid_ + static_cast<ptrdiff_t>(thresholdWindowCell(k, subHeight_)) * subWidth;

    const int32_t wholeWords = width >> 5;
    int32_t c = 0;
    if constexpr (Kernels::kPackWords > 1) {
      constexpr int32_t kWords = Kernels::kPackWords;
      for (; c + kWords <= wholeWords; c += kWords) {
        uint8_t thresholds[4 * kWords];
        gatherThresholds(cellRow, 4 * c, 4 * kWords, thresholds);
        // A whole band's 8 rows as a constant, so the kernel's row loop unrolls.
        if (rows == kBlockSize) {
          Kernels::packBelowWords(band + 32 * c, width, kBlockSize, thresholds, bandWords + c,
                                  rowWords);
        } else {
          Kernels::packBelowWords(band + 32 * c, width, rows, thresholds, bandWords + c, rowWords);
        }
      }
    }
    for (; c < wholeWords; ++c) {
      uint8_t cells[4];
      gatherThresholds(cellRow, 4 * c, 4, cells);
      uint32_t thresholds;
      std::memcpy(&thresholds, cells, sizeof thresholds);
      if (rows == kBlockSize) {
        Kernels::packBelow32(band + 32 * c, width, kBlockSize, thresholds, bandWords + c, rowWords);
      } else {
        Kernels::packBelow32(band + 32 * c, width, rows, thresholds, bandWords + c, rowWords);
      }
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

  const int32_t width_;
  const int32_t height_;
  const int32_t subWidth_;
  const int32_t subHeight_;
  const int32_t rowWords_;
  const uint8_t* const luminances_;
  uint8_t* const grid_;
  uint32_t* const words_;
};

template <typename Kernels>
void binarizeEntireImageInVectors(int32_t width, int32_t height, const uint8_t* luminances,
                                  uint8_t* blockScratch, int32_t* matrix) {
  if (binarizeFrameWithoutGrid(width, height, luminances, matrix)) return;
  VectorBinarizer<Kernels>(width, height, luminances, blockScratch, matrix).run();
}

}  // namespace kelbar
