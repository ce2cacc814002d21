/*
 * Draws test frames from a rule, runs the binarizer over one and packs the matrix a test expects.
 * A Frame from drawFrame or drawBlocks goes through binarize, which checks the guard elements
 * behind both outputs and returns the outputs without them. packBelow fills words in the same
 * layout, so its result can be compared directly with Binarized::matrix.
 */
#include "frame_fixture.h"

#include <gtest/gtest.h>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"

namespace kelbar {
namespace testing {

namespace {
constexpr size_t kGuard = 16;
constexpr uint8_t kScratchFill = 0xA5;
constexpr uint32_t kGuardWord = 0x5A5A5A5Au;
}  // namespace

Frame drawFrame(int32_t width, int32_t height, const PixelRule& pixel) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t value = pixel(x, y);
      EXPECT_TRUE(value >= 0 && value <= 255) << "pixel (" << x << ", " << y << ") = " << value;
      frame.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value);
    }
  }
  return frame;
}

Frame drawBlocks(int32_t width, int32_t height, const BlockRule& level) {
  return drawFrame(width, height, [&](int32_t x, int32_t y) {
    // With level 100, pixel (9, 10) lies at (1, 2) inside block (1, 1) and gets 100 - 31 + 1 + 16
    // = 86.
    return level(x >> 3, y >> 3) - 31 + (x & 7) + 8 * (y & 7);
  });
}

Binarized binarize(const Frame& frame) {
  // Both shifts round down, so a partial block has no cell: a 20 x 17 frame has 2 x 2 = 4.
  const size_t cells = static_cast<size_t>(frame.width >> 3) * (frame.height >> 3);
  const size_t words = static_cast<size_t>(matrixRowWords(frame.width)) * frame.height;
  std::vector<uint8_t> scratch(cells + kGuard, kScratchFill);
  std::vector<int32_t> matrix(words + kGuard, -1);
  // The guard word mixes ones and zeros, so a stray word that is set or cleared as a whole changes
  // it.
  for (size_t w = words; w < matrix.size(); ++w) matrix[w] = static_cast<int32_t>(kGuardWord);

  binarizeEntireImage(frame.width, frame.height, frame.pixels.data(), scratch.data(),
                      matrix.data());

  for (size_t b = cells; b < scratch.size(); ++b) {
    EXPECT_EQ(scratch[b], kScratchFill) << "scratch byte " << b << " beyond the grid";
  }
  for (size_t w = words; w < matrix.size(); ++w) {
    EXPECT_EQ(static_cast<uint32_t>(matrix[w]), kGuardWord) << "matrix word " << w;
  }
  Binarized result;
  result.grid.assign(scratch.begin(), scratch.begin() + cells);
  for (size_t w = 0; w < words; ++w) result.matrix.push_back(static_cast<uint32_t>(matrix[w]));
  return result;
}

std::vector<uint32_t> packBelow(const Frame& frame, const PixelRule& threshold) {
  const int32_t rowWords = matrixRowWords(frame.width);
  std::vector<uint32_t> words(static_cast<size_t>(rowWords) * frame.height, 0);
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      if (frame.at(x, y) < threshold(x, y)) {
        // Pixel 33 is bit 1 of the second word of its row.
        words[static_cast<size_t>(y) * rowWords + (x >> 5)] |= 1u << (x & 31);
      }
    }
  }
  return words;
}

}  // namespace testing
}  // namespace kelbar
