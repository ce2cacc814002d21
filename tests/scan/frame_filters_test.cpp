// The stretch of a faint frame: every grey level lands where the rounded
// linear map puts it, clamped to 0 .. 255, whichever way the scanner computes it.
// The noise estimate: none on frames without noise, the sigma of Gaussian noise.
// Both estimates sample the pixels they name at any frame size. A shrunk frame's
// pixel is the rounded mean of the block it covers.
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

// The estimates as their comments define them, one pixel at a time.
float noiseByDefinition(const std::vector<uint8_t>& f, int32_t w, int32_t h) {
  std::vector<int64_t> histogram(8 * 255 + 1);
  int64_t count = 0;
  for (int32_t y = 1; y + 1 < h; y += 16) {
    for (int32_t x = 1; x + 1 < w; x += 2) {
      int32_t v = 0;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx)
          v += (dx == 0 ? -2 : 1) * (dy == 0 ? -2 : 1) * f[(y + dy) * w + x + dx];
      }
      ++histogram[std::abs(v)];
      ++count;
    }
  }
  int64_t seen = 0;
  int32_t quarter = 0;
  while (quarter + 1 < 8 * 255 + 1 && (seen += histogram[quarter]) < count / 4) ++quarter;
  return static_cast<float>(quarter) * kNoiseStep;
}

int32_t rangeByDefinition(const std::vector<uint8_t>& f, int32_t w, int32_t h) {
  std::vector<uint8_t> samples;
  for (int32_t y = 0; y < h; y += 4) {
    for (int32_t x = 0; x < w; x += 4) samples.push_back(f[y * w + x]);
  }
  std::sort(samples.begin(), samples.end());
  // The lowest level with more than a percentile of samples at or below it,
  // the highest with more at or above it.
  const size_t tail = samples.size() / 100;
  return std::max(0, samples[samples.size() - 1 - tail] - samples[tail]);
}

TEST(ImageFilters, EstimatesSampleTheFrameAsDefinedAtAnySize) {
  std::mt19937 random(11);
  const int32_t sizes[][2] = {{3, 3},    {4, 5},    {17, 9},   {256, 20}, {257, 33},
                              {258, 40}, {513, 35}, {700, 50}, {1031, 18}};
  for (const auto& [w, h] : sizes) {
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h);
    // A ramp with noise and a few stray extremes, so that percentiles and
    // the noise's quarter both fall inside the histograms.
    std::normal_distribution<float> noise(0, 6);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const float level = 60 + 0.1f * static_cast<float>(x) + noise(random);
        frame[static_cast<size_t>(y) * w + x] =
            static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 255L));
      }
    }
    frame[0] = 255;
    frame[frame.size() / 2] = 0;
    EXPECT_EQ(noiseLevel(frame.data(), w, h), noiseByDefinition(frame, w, h)) << w << "x" << h;
    EXPECT_EQ(dynamicRange(frame.data(), w, h, nullptr, nullptr), rangeByDefinition(frame, w, h))
        << w << "x" << h;
  }
}

TEST(ImageFilters, ShrunkPixelsAreTheRoundedMeansOfTheirBlocks) {
  std::mt19937 random(3);
  const int32_t sizes[][2] = {{2, 2}, {7, 5}, {64, 9}, {101, 12}, {130, 7}};
  const int32_t factors[][2] = {{2, 2}, {2, 1}, {1, 2}};
  for (const auto& [w, h] : sizes) {
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h);
    for (uint8_t& v : frame) v = static_cast<uint8_t>(random());
    for (const auto& [across, down] : factors) {
      std::vector<uint8_t> shrunk;
      shrinkFrame(frame.data(), w, h, across, down, shrunk);
      const int32_t sw = w / across, sh = h / down;
      ASSERT_EQ(shrunk.size(), static_cast<size_t>(sw) * sh) << w << "x" << h;
      for (int32_t y = 0; y < sh; ++y) {
        for (int32_t x = 0; x < sw; ++x) {
          int32_t sum = 0;
          for (int32_t j = 0; j < down; ++j) {
            for (int32_t i = 0; i < across; ++i) sum += frame[(down * y + j) * w + across * x + i];
          }
          const int32_t n = across * down;
          ASSERT_EQ(shrunk[y * sw + x], (sum + n / 2) / n)
              << w << "x" << h << " by " << across << "x" << down << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelbar::scan
