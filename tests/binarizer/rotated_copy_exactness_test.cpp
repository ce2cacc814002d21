// Every tiled form of the quarter-turn copy against the sample-by-sample one,
// on random rectangles, pitches and offsets. The source holds exactly the
// samples the copy may read and dest exactly its output, each ending where an
// inaccessible page begins, so a stray access faults (and shows under
// AddressSanitizer before the start); dest starts as a sentinel, so an
// unwritten byte shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "binarizer/binarizer.h"
#include "guarded_bytes.h"
#include "kernel_forms.h"

namespace kelbar {
namespace {

using Bytes = std::vector<uint8_t>;

struct Rectangle {
  int32_t width;
  int32_t height;
  int32_t pitch;
};

// Runs every form over a random source that spans exactly the samples read.
void expectSameCopy(const Rectangle& r, uint32_t seed) {
  SCOPED_TRACE(::testing::Message() << "seed " << seed << ", width " << r.width << ", height "
                                    << r.height << ", pitch " << r.pitch);
  std::mt19937 random(seed);
  const int64_t across = static_cast<int64_t>(r.width - 1) * r.pitch;
  // The lowest index read is offset - (height - 1) + min(0, across); make it 0.
  const int64_t offset = (r.height - 1) - (across < 0 ? across : 0);
  const int64_t highest = offset + (across > 0 ? across : 0);
  testing::GuardedBytes source(static_cast<size_t>(highest + 1));
  for (size_t k = 0; k < source.size(); ++k) source.data()[k] = static_cast<uint8_t>(random());

  const size_t outputs = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
  Bytes sentinel(outputs, 0xA5);
  // A sentinel the copy might legitimately write must not hide an unwritten byte.
  for (size_t p = 0; p < outputs; p += 3) {
    sentinel[p] = static_cast<uint8_t>(source.data()[p % source.size()] ^ 0x5A);
  }
  Bytes expected = sentinel;
  copyRotatedScalar(source.data(), expected.data(), static_cast<int32_t>(offset), r.pitch, r.width,
                    r.height);
  testing::GuardedBytes actual(outputs);
  for (const auto& form : testing::copyRotatedForms()) {
    SCOPED_TRACE(form.name);
    std::copy(sentinel.begin(), sentinel.end(), actual.data());
    form.run(source.data(), actual.data(), static_cast<int32_t>(offset), r.pitch, r.width,
             r.height);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), actual.data()));
  }
}

TEST(CopyRotatedExactness, EdgeShapesAndPitches) {
  // Whole tiles, one sample short of or past a tile, single rows and columns,
  // the whole-plane turn (pitch = the plane's row length = height), and
  // pitches that are zero, negative or smaller than the rectangle.
  const Rectangle shapes[] = {{1, 1, 1},
                              {16, 16, 16},
                              {15, 16, 16},
                              {17, 16, 16},
                              {16, 15, 15},
                              {16, 17, 17},
                              {32, 48, 48},
                              {33, 47, 47},
                              {1, 40, 40},
                              {40, 1, 1},
                              {31, 33, 0},
                              {48, 32, -32},
                              {64, 64, -1},
                              {64, 64, 1},
                              {50, 70, 3},
                              {16, 16, -16},
                              {37, 100, 200},
                              // Bands of output rows and their last, shorter band; 32- and
                              // 16-column tiles side by side; frames large enough to be worth a
                              // processor query, and to prefetch the lines of the next tile column.
                              {48, 300, 300},
                              {80, 257, 90},
                              {71, 129, -75},
                              {720, 160, 720},
                              {300, 290, 301},
                              {720, 740, 740},
                              {733, 720, -740}};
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
