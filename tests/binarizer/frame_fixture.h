#pragma once
// Frames for the block binarizer tests, drawn from a per-pixel or per-block
// rule, and a guarded run of the binarizer over them.
#include <cstdint>
#include <functional>
#include <vector>

namespace kelbar {
namespace testing {

struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // exactly width * height bytes, so ASan sees any over-read

  int32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

using PixelRule = std::function<int32_t(int32_t x, int32_t y)>;
using BlockRule = std::function<int32_t(int32_t i, int32_t k)>;

// Draws every pixel from `pixel` (values must lie in 0..255).
Frame drawFrame(int32_t width, int32_t height, const PixelRule& pixel);

// Draws each 8 x 8 block (i, k), partial blocks included, as a ramp of 64
// distinct values level - 31 ... level + 32 in raster order inside the block.
// A whole block so drawn is of high contrast and its level is exactly `level`
// (31 <= level <= 223); any threshold within the ramp shows in its pixels.
Frame drawBlocks(int32_t width, int32_t height, const BlockRule& level);

// What one call returned: the block grid and the matrix words.
struct Binarized {
  std::vector<uint8_t> grid;     // the subWidth x subHeight cells
  std::vector<uint32_t> matrix;  // the rowWords x height words
};

// Runs binarizeEntireImage with a scratch and a matrix that are prefilled
// (the matrix with all ones, so clearing shows) and followed by guard
// elements, and fails the test if any guard changed.
Binarized binarize(const Frame& frame);

// The packed matrix in which exactly the pixels below threshold(x, y) are black.
std::vector<uint32_t> packBelow(const Frame& frame, const PixelRule& threshold);

}  // namespace testing
}  // namespace kelbar
