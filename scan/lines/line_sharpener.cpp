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

namespace {

// A sample and its smoothed value (in 1 << scaleBits units) to the sharpened sample.
inline uint8_t sharpened(int32_t sample, int32_t smooth, int32_t amount, int32_t scaleBits) {
  const int32_t centre = sample << scaleBits;
  const int32_t value = (centre + amount * (centre - smooth) + (1 << (scaleBits - 1))) >> scaleBits;
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// out[i] for i in [from, to), whose taps all lie on the line: the radius fixed,
// so that the compiler can take several samples at once.
template <int32_t kRadius>
void sharpenInside(const uint8_t* in, int32_t from, int32_t to, const int32_t* half, int32_t amount,
                   int32_t scaleBits, uint8_t* out) {
  for (int32_t i = from; i < to; ++i) {
    int32_t smooth = half[0] * in[i];
    for (int32_t k = 1; k <= kRadius; ++k) smooth += half[k] * (in[i - k] + in[i + k]);
    const int32_t centre = in[i] << scaleBits;
    const int32_t value =
        (centre + amount * (centre - smooth) + (1 << (scaleBits - 1))) >> scaleBits;
    out[i] = static_cast<uint8_t>(std::clamp(value, 0, 255));
  }
}

}  // namespace

void LineSharpener::apply(const uint8_t* in, int32_t count, uint8_t* out) const {
  const int32_t last = count - 1;
  const int32_t* half = kernel_.data() + radius_;  // the kernel is even: half[-k] == half[k]
  auto atEdge = [&](int32_t i) {
    int32_t smooth = half[0] * in[i];
    for (int32_t k = 1; k <= radius_; ++k)
      smooth += half[k] * (in[std::max(i - k, 0)] + in[std::min(i + k, last)]);
    out[i] = sharpened(in[i], smooth, amount_, kScaleBits);
  };
  // Both of the scanner's kernels reach six samples.
  if (radius_ != 6) {
    for (int32_t i = 0; i < count; ++i) atEdge(i);
    return;
  }
  const int32_t from = std::min(radius_, count), to = std::max(from, count - radius_);
  for (int32_t i = 0; i < from; ++i) atEdge(i);
  sharpenInside<6>(in, from, to, half, amount_, kScaleBits, out);
  for (int32_t i = to; i < count; ++i) atEdge(i);
}

}  // namespace kelbar::scan
