// The stretch of a faint frame: every grey level lands where the rounded
// linear map puts it, clamped to 0 .. 255, whichever way the scanner computes it.
#include "scan/frame/frame_filters.h"

#include <algorithm>
#include <cmath>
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

}  // namespace
}  // namespace kelbar::scan
