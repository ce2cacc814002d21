#pragma once
// The quarter-turn copy by 16 x 16 tiles transposed in registers, written once
// for any instruction set that can load, store and interleave 16 bytes. Only
// whole tiles go through registers; the rows and columns that fill no tile go
// sample by sample, so no load or store leaves the samples the copy is given.
#include <cstddef>
#include <cstdint>

#include "binarizer/rotated_copy_region.h"

namespace kelbar {

constexpr int32_t kRotatedTile = 16;

// After four interleaving rounds, tile column c sits in register bitReversed[c].
constexpr int32_t kBitReversed[kRotatedTile] = {0, 8, 4, 12, 2, 10, 6, 14,
                                                1, 9, 5, 13, 3, 11, 7, 15};

// Lanes provides Vector, load(p), store(p, v) and interleave<unitBytes>(a, b,
// low, high): low takes the lower halves of a and b, high the upper halves,
// alternating units of unitBytes bytes, a's first.
template <typename Lanes, int32_t kUnitBytes>
inline void interleaveRound(const typename Lanes::Vector (&in)[kRotatedTile],
                            typename Lanes::Vector (&out)[kRotatedTile]) {
  for (int32_t k = 0; k < kRotatedTile / 2; ++k) {
    Lanes::template interleave<kUnitBytes>(in[2 * k], in[2 * k + 1], out[k],
                                           out[k + kRotatedTile / 2]);
  }
}

// One tile: `first` is the leftmost of the 16 source samples that output
// column 0 takes (those of output rows 15 down to 0); each further output
// column starts `step` further on. Output row r goes to out + r * outStride.
template <typename Lanes>
inline void copyRotatedTile(const uint8_t* first, ptrdiff_t step, uint8_t* out,
                            ptrdiff_t outStride) {
  typename Lanes::Vector a[kRotatedTile];
  typename Lanes::Vector b[kRotatedTile];
  for (int32_t j = 0; j < kRotatedTile; ++j) a[j] = Lanes::load(first + j * step);
  interleaveRound<Lanes, 1>(a, b);
  interleaveRound<Lanes, 2>(b, a);
  interleaveRound<Lanes, 4>(a, b);
  interleaveRound<Lanes, 8>(b, a);
  // Byte c of a loaded line belongs to output row 15 - c.
  for (int32_t c = 0; c < kRotatedTile; ++c) {
    Lanes::store(out + (kRotatedTile - 1 - c) * outStride, a[kBitReversed[c]]);
  }
}

template <typename Lanes>
void copyRotatedInTiles(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                        int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  const ptrdiff_t step = pitch;
  const int32_t tiledRows = height - height % kRotatedTile;
  const int32_t tiledColumns = width - width % kRotatedTile;
  // Four tile rows side by side take 64 neighbouring samples of each source
  // line, a whole cache line, before the copy moves on to the next lines.
  constexpr int32_t kBandRows = 4 * kRotatedTile;
  for (int32_t band = 0; band < tiledRows;) {
    // The rows left decide, since band + kBandRows passes 2^31 - 1 in the last
    // band of a copy more than 2^31 - 64 rows high.
    const int32_t bandEnd = tiledRows - band > kBandRows ? band + kBandRows : tiledRows;
    for (int32_t j = 0; j < tiledColumns; j += kRotatedTile) {
      for (int32_t i = band; i < bandEnd; i += kRotatedTile) {
        // Output rows i .. i + 15 take the 16 samples that end at offset - i.
        const uint8_t* first =
            source + (static_cast<ptrdiff_t>(offset) - i - (kRotatedTile - 1)) + j * step;
        copyRotatedTile<Lanes>(first, step, dest + static_cast<ptrdiff_t>(i) * width + j, width);
      }
    }
    copyRotatedRegion(source, dest, offset, pitch, width, band, bandEnd, tiledColumns, width);
    band = bandEnd;
  }
  copyRotatedRegion(source, dest, offset, pitch, width, tiledRows, height, 0, width);
}

}  // namespace kelbar
