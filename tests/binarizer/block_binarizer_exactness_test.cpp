// Every vector form of the block binarizer against the pixel-by-pixel one, on
// random frames of random sizes. Every array is exactly as long as the entry
// layer requires and ends where an inaccessible page begins, so a stray access
// faults (and shows under AddressSanitizer before the start); the scratch and
// the matrix start as sentinels, so an unwritten word or cell shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "guarded_bytes.h"
#include "kernel_forms.h"

namespace kelbar {
namespace {

// What a frame's pixels are drawn from: each kind reaches other branches.
enum class Texture {
  kNoise,        // every block of high contrast
  kFlatPatches,  // spreads around 24, levels that make the neighbour estimate win or lose
  kEdges,        // dark and light areas, thresholds near both ends
};

std::vector<uint8_t> drawPixels(int32_t width, int32_t height, Texture texture,
                                std::mt19937& random) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Patch parameters per 8 x 8 cell, drawn as the cells are first met.
  const int32_t cellsAcross = (width + 7) / 8;
  std::vector<int32_t> base(static_cast<size_t>(cellsAcross) * ((height + 7) / 8));
  std::vector<int32_t> spread(base.size());
  for (size_t c = 0; c < base.size(); ++c) {
    base[c] = static_cast<int32_t>(random() % 4) * 60 + static_cast<int32_t>(random() % 20);
    spread[c] = 20 + static_cast<int32_t>(random() % 8);  // 20 .. 27
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t cell = static_cast<size_t>(y / 8) * cellsAcross + x / 8;
      int32_t value = 0;
      switch (texture) {
        case Texture::kNoise: value = static_cast<int32_t>(random() % 256); break;
        case Texture::kFlatPatches:
          value = base[cell] + static_cast<int32_t>(random() % (spread[cell] + 1));
          break;
        case Texture::kEdges:
          value = ((x / 5 + y / 7) % 3 == 0 ? 230 : 20) + static_cast<int32_t>(random() % 25);
          break;
      }
      pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value);
    }
  }
  return pixels;
}

void expectSameBinarization(int32_t width, int32_t height, Texture texture, uint32_t seed) {
  SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << width << " x " << height
                                    << ", texture " << static_cast<int>(texture));
  std::mt19937 random(seed);
  const std::vector<uint8_t> pixels = drawPixels(width, height, texture, random);
  const size_t cells = static_cast<size_t>(width >> 3) * static_cast<size_t>(height >> 3);
  const size_t words = static_cast<size_t>(matrixRowWords(width)) * static_cast<size_t>(height);

  std::vector<uint8_t> expectedGrid(cells, 0xA5);
  std::vector<int32_t> expectedMatrix(words, 0x5A5A5A5A);
  binarizeEntireImageScalar(width, height, pixels.data(), expectedGrid.data(),
                            expectedMatrix.data());

  testing::GuardedBytes frame(pixels.size());
  std::copy(pixels.begin(), pixels.end(), frame.data());
  testing::GuardedBytes grid(cells);
  testing::GuardedBytes matrix(words * sizeof(int32_t));
  int32_t* matrixWords = reinterpret_cast<int32_t*>(matrix.data());
  for (const auto& form : testing::binarizeEntireImageForms()) {
    SCOPED_TRACE(form.name);
    std::fill(grid.data(), grid.data() + cells, 0xA5);
    std::fill(matrixWords, matrixWords + words, 0x5A5A5A5A);
    form.run(width, height, frame.data(), grid.data(), matrixWords);
    ASSERT_TRUE(std::equal(expectedMatrix.begin(), expectedMatrix.end(), matrixWords));
    ASSERT_TRUE(std::equal(expectedGrid.begin(), expectedGrid.end(), grid.data()));
  }
}

TEST(BlockBinarizerExactness, EdgeSizes) {
  // Frames without a whole block, one block, no smoothing window across or
  // down, one window, partial blocks of every width, words of one pixel.
  const int32_t sizes[][2] = {{1, 1},   {7, 7},   {1, 50},  {50, 1},  {8, 8},   {16, 8},
                              {24, 9},  {39, 40}, {40, 39}, {40, 40}, {47, 41}, {33, 64},
                              {63, 17}, {64, 64}, {65, 48}, {97, 45}, {129, 43}};
  uint32_t seed = 1;
  for (const auto& size : sizes) {
    for (Texture texture : {Texture::kNoise, Texture::kFlatPatches, Texture::kEdges}) {
      expectSameBinarization(size[0], size[1], texture, seed++);
    }
  }
}

TEST(BlockBinarizerExactness, RandomFrames) {
  for (uint32_t seed = 100; seed < 250; ++seed) {
    std::mt19937 random(seed);
    const int32_t width = 1 + static_cast<int32_t>(random() % 200);
    const int32_t height = 1 + static_cast<int32_t>(random() % 120);
    const Texture texture = static_cast<Texture>(random() % 3);
    expectSameBinarization(width, height, texture, seed);
  }
}

TEST(BlockBinarizerExactness, CameraSizedFrame) {
  // Large enough that the entry point asks the processor for its best form.
  expectSameBinarization(320, 240, Texture::kFlatPatches, 7);
  expectSameBinarization(322, 241, Texture::kEdges, 8);
  expectSameBinarization(647, 129, Texture::kNoise, 9);
}

}  // namespace
}  // namespace kelbar
