#pragma once
// The quarter-turn copy by tiles of 16 output rows, walked in bands of 128
// output rows, written once for the AVX2 and the AArch64 kernels. Only whole
// tiles go through registers; the rows and columns that fill no tile go
// sample by sample, so no load or store leaves the samples the copy is given.
#include <cstddef>
#include <cstdint>

#include "binarizer/rotated_copy_region.h"

namespace kelbar {

// Lanes provides
//   kColumns: the output columns of a tile (16, or 32 for two 16-byte halves);
//   Vector, load(line, far): the 16 samples of `line` (and, in a 32-column
//     tile, those of line + far in the upper half), store(row, v): one output
//     row of kColumns bytes;
//   interleave<unitBytes>(a, b, low, high): within each 16-byte half, low
//     takes the lower halves of a and b, high the upper halves, alternating
//     units of unitBytes bytes, a's first;
//   Narrow: the Lanes of 16-column tiles for the columns after the last wide
//     tile (where kColumns is 32);
//   kPrefetch: whether the tiles of a whole band ask the cache for the source
//     lines of the band's next tile column, a share each, and where it is
//     true kPrefetchFromSamples: from how many samples of the copy on.

// One tile: `first` is the leftmost of the 16 source samples that output
// column 0 takes (those of output rows 15 down to 0); each further column
// starts `step` further on. Output row r goes to out + r * outStride.
//
// Two rounds turn each group of four lines into four registers of 4-byte
// units (one sample column of the four lines each); the last two combine one
// register of every group into four output rows, so that few registers are
// live at once.
template <typename Lanes>
__attribute__((always_inline)) inline void copyRotatedBandTile(const uint8_t* first, ptrdiff_t step,
                                                               uint8_t* out, ptrdiff_t outStride) {
  using Vector = typename Lanes::Vector;
  const ptrdiff_t far = 16 * step;
  // Line addresses by additions inside the tile: otherwise the compiler may
  // keep all of them across tiles, in more registers than there are.
  const uint8_t* line = first;
  __asm__("" : "+r"(line));
  Vector quarter[4][4];
#pragma GCC unroll 4
  for (int32_t g = 0; g < 4; ++g) {
    const Vector l0 = Lanes::load(line, far);
    const Vector l1 = Lanes::load(line + step, far);
    const Vector l2 = Lanes::load(line + 2 * step, far);
    const Vector l3 = Lanes::load(line + 3 * step, far);
    line += 4 * step;
    Vector u0, u1, u2, u3;
    Lanes::template interleave<1>(l0, l1, u0, u1);
    Lanes::template interleave<1>(l2, l3, u2, u3);
    // Sample columns 4q .. 4q + 3 of lines 4g .. 4g + 3.
    Lanes::template interleave<2>(u0, u2, quarter[g][0], quarter[g][1]);
    Lanes::template interleave<2>(u1, u3, quarter[g][2], quarter[g][3]);
  }
#pragma GCC unroll 4
  for (int32_t q = 0; q < 4; ++q) {
    Vector w0, w1, w2, w3, r0, r1, r2, r3;
    Lanes::template interleave<4>(quarter[0][q], quarter[1][q], w0, w1);
    Lanes::template interleave<4>(quarter[2][q], quarter[3][q], w2, w3);
    Lanes::template interleave<8>(w0, w2, r0, r1);
    Lanes::template interleave<8>(w1, w3, r2, r3);
    // Sample column c of a line belongs to output row 15 - c.
    uint8_t* row = out + (15 - 4 * q) * outStride;
    Lanes::store(row, r0);
    Lanes::store(row - outStride, r1);
    Lanes::store(row - 2 * outStride, r2);
    Lanes::store(row - 3 * outStride, r3);
  }
}

// Indices in ptrdiff_t throughout. Every tile lies inside the output
// (i + 16 <= tiledRows <= height, j + kColumns <= width), so its samples are
// among those the copy is given; a band ends at min(band + 128, tiledRows),
// taken without forming band + 128 past tiledRows.
template <typename Lanes>
void copyRotatedInBands(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                        int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  constexpr ptrdiff_t kTileRows = 16;
  // The copy takes 128 neighbouring samples (two cache lines) of every source
  // line before it moves on to the next ones.
  constexpr ptrdiff_t kBandRows = 128;
  const ptrdiff_t step = pitch;
  const ptrdiff_t outStride = width;
  const ptrdiff_t tiledRows = height - height % kTileRows;
  const ptrdiff_t wideColumns = width - width % Lanes::kColumns;
  const ptrdiff_t tiledColumns = width - width % 16;
  const auto tileSource = [&](ptrdiff_t i, ptrdiff_t j) {
    // Output rows i .. i + 15 of column j take the 16 samples that end at offset - i.
    return source + (offset - i - (kTileRows - 1)) + j * step;
  };
  bool prefetch = false;
  if constexpr (Lanes::kPrefetch) {
    prefetch = static_cast<int64_t>(width) * height >= Lanes::kPrefetchFromSamples;
  }
  for (ptrdiff_t band = 0; band < tiledRows; band += kBandRows) {
    const ptrdiff_t bandEnd = tiledRows - band > kBandRows ? band + kBandRows : tiledRows;
    for (ptrdiff_t j = 0; j < wideColumns; j += Lanes::kColumns) {
      // Left to the hardware, the samples of the lines of a tile column miss
      // the cache all at once, in its first tiles, and the others wait; asked
      // for a few lines per tile ahead, they arrive steadily. Each line's
      // samples of the band: the cache lines of the first and the last (the
      // one between, where there is one, comes with them).
      if (prefetch && bandEnd - band == kBandRows && wideColumns - j >= 2 * Lanes::kColumns) {
        constexpr ptrdiff_t kLinesPerTile = Lanes::kColumns / (kBandRows / kTileRows);
        const uint8_t* next = tileSource(bandEnd - kTileRows, j + Lanes::kColumns);
        ptrdiff_t line = 0;
        for (ptrdiff_t i = band; i < bandEnd; i += kTileRows) {
          for (ptrdiff_t l = 0; l < kLinesPerTile; ++l, ++line) {
            __builtin_prefetch(next + line * step);
            __builtin_prefetch(next + line * step + (kBandRows - 1));
          }
          copyRotatedBandTile<Lanes>(tileSource(i, j), step, dest + i * outStride + j, outStride);
        }
        continue;
      }
      for (ptrdiff_t i = band; i < bandEnd; i += kTileRows) {
        copyRotatedBandTile<Lanes>(tileSource(i, j), step, dest + i * outStride + j, outStride);
      }
    }
    if constexpr (Lanes::kColumns > 16) {
      // At most one 16-column tile after the wide ones.
      if (wideColumns < tiledColumns) {
        for (ptrdiff_t i = band; i < bandEnd; i += kTileRows) {
          copyRotatedBandTile<typename Lanes::Narrow>(
              tileSource(i, wideColumns), step, dest + i * outStride + wideColumns, outStride);
        }
      }
    }
  }
  // The columns and rows that fill no tile, sample by sample.
  copyRotatedRegion(source, dest, offset, pitch, width, 0, static_cast<int32_t>(tiledRows),
                    static_cast<int32_t>(tiledColumns), width);
  copyRotatedRegion(source, dest, offset, pitch, width, static_cast<int32_t>(tiledRows), height, 0,
                    width);
}

}  // namespace kelbar
