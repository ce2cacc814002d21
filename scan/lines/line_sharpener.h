#pragma once
// Sharpening along a luminance line: blur closes the narrow spaces and bars of
// a symbol, and a line of modules one or two pixels wide keeps only part of
// their contrast; adding back the line's difference from a smoothed copy of
// itself widens them again before the row binarizer thresholds the line.
#include <cstdint>
#include <vector>

namespace kelbar::scan {

class LineSharpener {
 public:
  // out = in + amount * (in - in smoothed by a Gaussian of sigma samples).
  LineSharpener(float sigma, int32_t amount);

  // Sharpens in[0 .. count - 1] into out[0 .. count - 1], the line's ends
  // repeated beyond it, clamped to 0 .. 255.
  void apply(const uint8_t* in, int32_t count, uint8_t* out) const;

 private:
  static constexpr int32_t kScaleBits = 12;  // the kernel's weights sum to 1 << 12
  std::vector<int32_t> kernel_;              // 2 * radius + 1 weights
  int32_t radius_;
  int32_t amount_;
};

}  // namespace kelbar::scan
