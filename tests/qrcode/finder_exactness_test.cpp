// The word-at-a-time finder scan against its pixel-by-pixel definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "common/bit_matrix.h"
#include "qrcode/finder_pattern_finder.h"
#include "qrcode/finder_proportions.h"

namespace kelbar {
namespace {

// A matrix allocated to its exact size, so that a read past it shows under ASan.
struct RandomMatrix {
  int32_t width, height;
  std::vector<int32_t> words;
};

void setPixel(RandomMatrix& m, int32_t x, int32_t y, bool black) {
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
  const size_t index = static_cast<size_t>(y) * matrixRowWords(m.width) + x / 32;
  uint32_t& word = reinterpret_cast<uint32_t&>(m.words[index]);
  const uint32_t mask = 1u << (x % 32);
  word = black ? (word | mask) : (word & ~mask);
}

void drawFinder(RandomMatrix& m, int32_t module, int32_t left, int32_t top) {
  for (int32_t y = 0; y < 7 * module; ++y) {
    for (int32_t x = 0; x < 7 * module; ++x) {
      const int32_t mx = x / module;
      const int32_t my = y / module;
      const bool ring = mx == 0 || my == 0 || mx == 6 || my == 6;
      const bool core = mx >= 2 && mx <= 4 && my >= 2 && my <= 4;
      setPixel(m, left + x, top + y, ring || core);
    }
  }
}

// Fine noise, sparse noise, blocks or a blank page, with finder patterns of
// random sizes (some cut by the edges) and stray pixels; the bits beyond the
// width in each row's last word are random, since nothing may read them.
RandomMatrix randomMatrix(std::mt19937& random) {
  RandomMatrix m;
  const int32_t sizeKind = static_cast<int32_t>(random() % 8);
  m.width = sizeKind == 0 ? 1 + static_cast<int32_t>(random() % 3)
                          : 1 + static_cast<int32_t>(random() % 260);
  m.height = sizeKind == 1 ? 1 + static_cast<int32_t>(random() % 3)
                           : 1 + static_cast<int32_t>(random() % 260);
  m.words.assign(static_cast<size_t>(matrixRowWords(m.width)) * m.height, 0);
  const int32_t texture = static_cast<int32_t>(random() % 4);
  for (int32_t& w : m.words) {
    if (texture == 0) w = static_cast<int32_t>(random());
    if (texture == 1) w = static_cast<int32_t>(random() & random() & random());
  }
  if (texture == 2) {
    for (int32_t b = static_cast<int32_t>(random() % 60); b > 0; --b) {
      const int32_t size = 1 + static_cast<int32_t>(random() % 9);
      const int32_t left = static_cast<int32_t>(random() % m.width);
      const int32_t top = static_cast<int32_t>(random() % m.height);
      const bool black = random() & 1;
      for (int32_t y = top; y < top + size; ++y) {
        for (int32_t x = left; x < left + size; ++x) setPixel(m, x, y, black);
      }
    }
  }
  for (int32_t p = static_cast<int32_t>(random() % 6); p > 0; --p) {
    drawFinder(m, 1 + static_cast<int32_t>(random() % 6),
               static_cast<int32_t>(random() % (m.width + 10)) - 5,
               static_cast<int32_t>(random() % (m.height + 10)) - 5);
  }
  for (int32_t f = static_cast<int32_t>(random() % 100); f > 0; --f) {
    setPixel(m, static_cast<int32_t>(random() % m.width), static_cast<int32_t>(random() % m.height),
             random() & 1);
  }
  if (m.width % 32 != 0) {
    const int32_t rowWords = matrixRowWords(m.width);
    const uint32_t beyond = ~0u << (m.width % 32);
    for (int32_t y = 0; y < m.height; ++y) {
      const size_t index = static_cast<size_t>(y) * rowWords + rowWords - 1;
      uint32_t& last = reinterpret_cast<uint32_t&>(m.words[index]);
      last |= beyond & static_cast<uint32_t>(random());
    }
  }
  return m;
}

constexpr float kSentinel = -4321.0f;

TEST(FinderExactness, WordScanMatchesPixelScan) {
  int32_t found = 0;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    std::mt19937 random(seed);
    const RandomMatrix m = randomMatrix(random);
    for (const bool dense : {false, true}) {
      float fast[kFinderResultFloats];
      float scalar[kFinderResultFloats];
      for (int32_t i = 0; i < 12; ++i) fast[i] = scalar[i] = kSentinel;
      const bool fastFound = findFinderPatterns(m.width, m.height, m.words.data(), dense, fast);
      const bool scalarFound =
          findFinderPatternsScalar(m.width, m.height, m.words.data(), dense, scalar);
      ASSERT_EQ(fastFound, scalarFound) << "seed " << seed << " dense " << dense;
      ASSERT_EQ(std::memcmp(fast, scalar, sizeof fast), 0) << "seed " << seed << " dense " << dense;
      found += scalarFound ? 1 : 0;
    }
  }
  // The frames must exercise both outcomes, or the comparison proves little.
  EXPECT_GT(found, 100);
  EXPECT_LT(found, 2900);
}

// The word scan skips the ratio test where the integer screen fails; it must
// never fail where the test passes. Every five runs of 1 to 11 pixels, and
// scaled-up near-perfect patterns where truncation matters.
TEST(FinderExactness, RatioScreenPassesEveryMatch) {
  int32_t matches = 0;
  int32_t runs[5];
  for (runs[0] = 1; runs[0] <= 11; ++runs[0]) {
    for (runs[1] = 1; runs[1] <= 11; ++runs[1]) {
      for (runs[2] = 1; runs[2] <= 11; ++runs[2]) {
        for (runs[3] = 1; runs[3] <= 11; ++runs[3]) {
          for (runs[4] = 1; runs[4] <= 11; ++runs[4]) {
            if (!proportionsMatch(runs)) continue;
            ++matches;
            ASSERT_TRUE(ratioMayMatch(runs))
                << runs[0] << " " << runs[1] << " " << runs[2] << " " << runs[3] << " " << runs[4];
          }
        }
      }
    }
  }
  EXPECT_GT(matches, 1000);
  std::mt19937 random(5);
  for (int32_t trial = 0; trial < 200000; ++trial) {
    const int32_t module = 1 + static_cast<int32_t>(random() % 100000);
    const int32_t spread = 1 + module;
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t base = k == 2 ? 3 * module : module;
      runs[k] = base + static_cast<int32_t>(random() % spread) - spread / 2;
      if (runs[k] < 1) runs[k] = 1;
    }
    if (proportionsMatch(runs)) {
      ASSERT_TRUE(ratioMayMatch(runs))
          << runs[0] << " " << runs[1] << " " << runs[2] << " " << runs[3] << " " << runs[4];
    }
  }
}

}  // namespace
}  // namespace kelbar
