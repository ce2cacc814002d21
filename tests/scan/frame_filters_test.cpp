// The stretch of a faint frame: every grey level lands where the rounded
// linear map puts it, clamped to 0 .. 255, whichever way the scanner computes it.
// The noise estimate: none on frames without noise, the sigma of Gaussian noise.
#include "scan/frame/frame_filters.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelbar::scan {
namespace {

TEST(ImageFilters, StretchIsTheRoundedLinearMapClamped) {
  std::vector<uint8_t> levels(256);
  for (int32_t v = 0; v < 256; ++v) levels[v] = static_cast<uint8_t>(v);
  struct Case {
    int32_t low, high;
    float gain;
  };
  // Gains of faint frames, one of modest range, and gains past the fixed-point limit.
  const Case cases[] = {{100, 140, 6.375f}, {90, 153, 4.05f}, {0, 3, 63.75f}, {120, 121, 127.5f},
                        {10, 250, 1.5f},    {77, 80, 85.0f},  {0, 255, 1.0f}, {200, 255, 4.6f}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    stretchContrast(levels.data(), levels.size(), out, c.low, c.high, c.gain);
    ASSERT_EQ(out.size(), levels.size());
    const float centre = 0.5f * static_cast<float>(c.low + c.high);
    for (int32_t v = 0; v < 256; ++v) {
      const long expected =
          std::clamp(std::lround(128 + c.gain * (static_cast<float>(v) - centre)), 0L, 255L);
      ASSERT_EQ(out[v], expected) << "gain " << c.gain << " level " << v;
    }
    // In place, as the smoothed and stretched pass does it.
    std::vector<uint8_t> same = levels;
    stretchContrast(same.data(), same.size(), same, c.low, c.high, c.gain);
    EXPECT_EQ(same, out) << c.gain;
  }
}

TEST(ImageFilters, NoiseIsNoneWithoutNoiseAndSigmaWithIt) {
  constexpr int32_t kWidth = 320, kHeight = 240;
  std::mt19937 random(7);
  struct Case {
    const char* frame;
    float sigma;  // of the Gaussian noise added; 0 for none
    float expected, tolerance;
  };
  // Flat and ramped frames cancel in the kernel whatever their level.
  const Case cases[] = {{"flat black", 0, 0, 0},         {"flat grey", 0, 0, 0},
                        {"flat white", 0, 0, 0},         {"ramp", 0, 0, 0},
                        {"grey, sigma 2", 2, 2, 0.3f},   {"grey, sigma 4", 4, 4, 0.4f},
                        {"grey, sigma 10", 10, 10, 1.0f}};
  for (const Case& c : cases) {
    std::normal_distribution<float> noise(0, c.sigma > 0 ? c.sigma : 1);
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight);
    const std::string name = c.frame;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        float level = name == "flat black" ? 0 : name == "flat white" ? 255 : 128;
        if (name == "ramp") level = static_cast<float>(10 + x / 2 + y / 3);
        if (c.sigma > 0) level += noise(random);
        frame[static_cast<size_t>(y) * kWidth + x] =
            static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 255L));
      }
    }
    EXPECT_NEAR(noiseLevel(frame.data(), kWidth, kHeight), c.expected, c.tolerance) << c.frame;
  }
}

}  // namespace
}  // namespace kelbar::scan
