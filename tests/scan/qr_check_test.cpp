// Finder centres held against the picture: a drawn QR symbol's modules are
// found where its centres say, at any turn; the same centres over texture are not.
#include "scan/qr/qr_check.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

// The modules of a symbol of `dimension`: finder patterns with separators, the
// timing patterns, and noise for the rest.
std::vector<uint8_t> symbolModules(int32_t dimension, uint32_t seed) {
  std::vector<uint8_t> m(static_cast<size_t>(dimension) * dimension);
  for (uint8_t& v : m) v = static_cast<uint8_t>(((seed = seed * 1664525u + 1013904223u) >> 27) & 1);
  auto set = [&](int32_t x, int32_t y, bool dark) {
    if (x >= 0 && y >= 0 && x < dimension && y < dimension) m[y * dimension + x] = dark;
  };
  for (int32_t k = 8; k < dimension - 8; ++k) {
    set(k, 6, k % 2 == 0);
    set(6, k, k % 2 == 0);
  }
  for (auto [cx, cy] :
       {std::pair{3, 3}, std::pair{dimension - 4, 3}, std::pair{3, dimension - 4}}) {
    for (int32_t j = -4; j <= 4; ++j) {
      for (int32_t i = -4; i <= 4; ++i) {
        const int32_t ring = std::max(std::abs(i), std::abs(j));
        set(cx + i, cy + j, ring != 2 && ring != 4);
      }
    }
  }
  return m;
}

// Draws the modules turned by `degrees` around (cx, cy), with four modules of
// quiet zone; returns the three finder centres (top left, top right, bottom left).
void drawQr(SyntheticFrame& frame, const std::vector<uint8_t>& modules, int32_t dimension, float cx,
            float cy, float module, float degrees, FinderCentre centres[3]) {
  const float a = degrees * kPi<float> / 180, c = std::cos(a), s = std::sin(a);
  const float half = dimension / 2.0f;
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      const float u = ((x - cx) * c + (y - cy) * s) / module + half;
      const float v = (-(x - cx) * s + (y - cy) * c) / module + half;
      if (u < -4 || v < -4 || u >= dimension + 4 || v >= dimension + 4) continue;
      const int32_t iu = static_cast<int32_t>(std::floor(u)),
                    iv = static_cast<int32_t>(std::floor(v));
      const bool dark = iu >= 0 && iv >= 0 && iu < dimension && iv < dimension &&
                        modules[iv * dimension + iu] != 0;
      frame.pixels[static_cast<size_t>(y) * frame.width + x] = dark ? 30 : 220;
    }
  }
  const float at[3][2] = {{3.5f, 3.5f}, {dimension - 3.5f, 3.5f}, {3.5f, dimension - 3.5f}};
  for (int32_t k = 0; k < 3; ++k) {
    const float u = (at[k][0] - half) * module, v = (at[k][1] - half) * module;
    // The finder reports the module it measures along the rows: too large when turned.
    centres[k] = {cx + u * c - v * s, cy + u * s + v * c,
                  module / std::max(std::fabs(c), std::fabs(s)), 3};
  }
}

TEST(QrCheck, FindsTheModulesOfATurnedSymbolAndNoneOverTexture) {
  for (float degrees : {0.0f, 17.0f, 45.0f, 120.0f}) {
    const int32_t dimension = 29;
    SyntheticFrame frame = blankFrame(320, 320, 128);
    FinderCentre centres[3];
    drawQr(frame, symbolModules(dimension, 7), dimension, 160, 160, 4, degrees, centres);
    const QrGeometry geometry = describeQrSymbol(centres, QrShapeLimits{});
    const QrModuleEvidence e =
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, false);
    EXPECT_TRUE(e.holds) << degrees << ": finder " << e.finderShare << " timing " << e.timingShare;
    EXPECT_FALSE(
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, true).holds)
        << degrees;

    // The same centres over modules of noise alone.
    SyntheticFrame texture = blankFrame(320, 320, 128);
    std::vector<uint8_t> noise(dimension * dimension);
    uint32_t seed = 5;
    for (uint8_t& v : noise)
      v = static_cast<uint8_t>(((seed = seed * 1664525u + 1013904223u) >> 27) & 1);
    FinderCentre ignored[3];
    drawQr(texture, noise, dimension, 160, 160, 4, degrees, ignored);
    EXPECT_FALSE(
        checkQrModules(texture.pixels.data(), texture.width, texture.height, geometry, false).holds)
        << degrees;
  }
}

}  // namespace
}  // namespace kelbar::scan
