// The tiled quarter-turn copy against the sample-by-sample one, on random
// rectangles, pitches and offsets. The source holds exactly the samples the
// copy may read and dest exactly its output, so a stray access shows under
// AddressSanitizer; dest starts as a sentinel, so an unwritten byte shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "binarizer/binarizer.h"

namespace kelbar {
namespace {

using Bytes = std::vector<uint8_t>;

struct Rectangle {
  int32_t width;
  int32_t height;
  int32_t pitch;
};

// Runs both copies over a random source that spans exactly the samples read.
void expectSameCopy(const Rectangle& r, uint32_t seed) {
  SCOPED_TRACE(::testing::Message() << "seed " << seed << ", width " << r.width << ", height "
                                    << r.height << ", pitch " << r.pitch);
  std::mt19937 random(seed);
  const int64_t across = static_cast<int64_t>(r.width - 1) * r.pitch;
  // The lowest index read is offset - (height - 1) + min(0, across); make it 0.
  const int64_t offset = (r.height - 1) - (across < 0 ? across : 0);
  const int64_t highest = offset + (across > 0 ? across : 0);
  Bytes source(static_cast<size_t>(highest + 1));
  for (uint8_t& sample : source) sample = static_cast<uint8_t>(random());

  const size_t outputs = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
  Bytes expected(outputs, 0xA5);
  Bytes actual(outputs, 0xA5);
  // A sentinel the copy might legitimately write must not hide an unwritten byte.
  for (size_t p = 0; p < outputs; p += 3) {
    expected[p] = actual[p] = static_cast<uint8_t>(source[p % source.size()] ^ 0x5A);
  }
  copyRotatedScalar(source.data(), expected.data(), static_cast<int32_t>(offset), r.pitch, r.width,
                    r.height);
  copyRotated(source.data(), actual.data(), static_cast<int32_t>(offset), r.pitch, r.width,
              r.height);
  ASSERT_EQ(actual, expected);
}

TEST(CopyRotatedExactness, EdgeShapesAndPitches) {
  // Whole tiles, one sample short of or past a tile, single rows and columns,
  // the whole-plane turn (pitch = the plane's row length = height), and
  // pitches that are zero, negative or smaller than the rectangle.
  const Rectangle shapes[] = {
      {1, 1, 1},    {16, 16, 16}, {15, 16, 16}, {17, 16, 16},  {16, 15, 15},  {16, 17, 17},
      {32, 48, 48}, {33, 47, 47}, {1, 40, 40},  {40, 1, 1},    {31, 33, 0},   {48, 32, -32},
      {64, 64, -1}, {64, 64, 1},  {50, 70, 3},  {16, 16, -16}, {37, 100, 200}};
  uint32_t seed = 1;
  for (const Rectangle& shape : shapes) expectSameCopy(shape, seed++);
}

TEST(CopyRotatedExactness, RandomRectanglesAndPitches) {
  for (uint32_t seed = 100; seed < 400; ++seed) {
    std::mt19937 random(seed);
    Rectangle r;
    r.width = 1 + static_cast<int32_t>(random() % 90);
    r.height = 1 + static_cast<int32_t>(random() % 90);
    switch (random() % 3) {
      case 0: r.pitch = r.height; break;  // a whole plane turned
      case 1: r.pitch = r.height + static_cast<int32_t>(random() % 40); break;
      default: r.pitch = static_cast<int32_t>(random() % 301) - 150; break;
    }
    expectSameCopy(r, seed);
  }
}

}  // namespace
}  // namespace kelbar
