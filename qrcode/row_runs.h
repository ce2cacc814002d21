#pragma once
// Two ways of measuring a run of equal pixels along one row of a PackedBitMatrix.
// The finder scan is written once over either: pixel by pixel, which is the
// definition, or a word at a time, which costs in proportion to the row's edges
// and screens the ratio test with a cheaper necessary condition.
#include <cstdint>

#include "qrcode/matrix_pixel.h"

namespace kelbar {

// Pixel by pixel.
struct PixelRowRuns {
  // The first position after x whose colour differs from pixel x, or width.
  static int32_t runEnd(const int32_t* row, int32_t x, int32_t width) {
    const bool black = isBlackPixel(row, x);
    int32_t p = x + 1;
    while (p < width && isBlackPixel(row, p) == black) ++p;
    return p;
  }

  // Whether the scan tests ratioMayMatch before proportionsMatch.
  static constexpr bool kScreenRatios = false;
};

// Whole 32-bit words at a time: the colour change is the lowest set bit of the
// word XOR the run's colour. Never reads a word past the one holding pixel
// width - 1; the bits beyond the width in that word are cut off by the clamp.
struct PackedRowRuns {
  static int32_t runEnd(const int32_t* row, int32_t x, int32_t width) {
    int32_t w = x >> 5;
    const uint32_t first = static_cast<uint32_t>(row[w]);
    // All ones for a black run.
    const uint32_t colour = 0u - ((first >> (x & 31)) & 1u);
    uint32_t changes = (first ^ colour) & (~0u << (x & 31));
    const int32_t lastWord = (width - 1) >> 5;
    while (changes == 0) {
      if (++w > lastWord) return width;
      changes = static_cast<uint32_t>(row[w]) ^ colour;
    }
    const int32_t p = (w << 5) + __builtin_ctz(changes);
    return p < width ? p : width;
  }

  static constexpr bool kScreenRatios = true;
};

}  // namespace kelbar
