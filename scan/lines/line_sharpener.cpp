#include "scan/lines/line_sharpener.h"

#include <algorithm>
#include <cmath>

namespace kelbar::scan {

LineSharpener::LineSharpener(float sigma, int32_t amount)
    : radius_(std::max(1, static_cast<int32_t>(std::ceil(3 * sigma)))), amount_(amount) {
  std::vector<double> weights(2 * radius_ + 1);
  double total = 0;
  for (int32_t k = -radius_; k <= radius_; ++k)
    total += weights[k + radius_] = std::exp(-0.5 * k * k / (sigma * sigma));
  kernel_.resize(weights.size());
  int32_t sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    kernel_[i] = static_cast<int32_t>(std::lround(weights[i] / total * (1 << kScaleBits)));
    sum += kernel_[i];
  }
  // The centre takes the rounding, so that a flat line stays exactly flat.
  kernel_[radius_] += (1 << kScaleBits) - sum;
}

void LineSharpener::apply(const uint8_t* in, int32_t count, uint8_t* out) const {
  const int32_t last = count - 1;
  const int32_t* half = kernel_.data() + radius_;  // the kernel is even: half[-k] == half[k]
  for (int32_t i = 0; i < count; ++i) {
    int32_t smooth = half[0] * in[i];
    if (i >= radius_ && i + radius_ <= last) {
      for (int32_t k = 1; k <= radius_; ++k) smooth += half[k] * (in[i - k] + in[i + k]);
    } else {
      for (int32_t k = 1; k <= radius_; ++k)
        smooth += half[k] * (in[std::max(i - k, 0)] + in[std::min(i + k, last)]);
    }
    const int32_t centre = in[i] << kScaleBits;
    const int32_t value =
        (centre + amount_ * (centre - smooth) + (1 << (kScaleBits - 1))) >> kScaleBits;
    out[i] = static_cast<uint8_t>(std::clamp(value, 0, 255));
  }
}

}  // namespace kelbar::scan
