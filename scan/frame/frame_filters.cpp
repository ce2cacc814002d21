#include "scan/frame/frame_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kelbar::scan {
namespace {

// The range and the noise are measured on a sample of the frame.
constexpr int32_t kRangeStep = 4;
// Histograms filled side by side (see dynamicRange).
constexpr int32_t kSubHistograms = 4;
constexpr int32_t kNoiseRowStep = 16;
constexpr int32_t kNoiseColumnStep = 2;
// Pixels of a row the noise kernel is computed over at once, a multiple of the step.
constexpr int32_t kNoiseStretch = 256;
// Magnitudes of the noise kernel (at most 8 x 255: the corners and the centre
// at 255, the rest at 0), each its own bucket.
constexpr int32_t kNoiseBuckets = 8 * 255 + 1;
// Gains under this keep the stretch's fixed-point products inside 31 bits
// (255 x 64 x 65536, and the offset of at most 128 + 64 x 255 in the same units).
constexpr float kFixedGainLimit = 64;

}  // namespace

int32_t dynamicRange(const uint8_t* pixels, int32_t width, int32_t height, int32_t* low,
                     int32_t* high) {
  // Every fourth pixel of every fourth row: the percentiles of a frame do not
  // need all of it. Four histograms, one for each sample of a group of four in
  // turn, so that a flat area's run of equal samples does not wait on its own
  // increments.
  std::array<std::array<uint32_t, 256>, kSubHistograms> counts{};
  int64_t samples = 0;
  for (int32_t y = 0; y < height; y += kRangeStep) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * width;
    int32_t x = 0;
    for (; x + 3 * kRangeStep < width; x += kSubHistograms * kRangeStep) {
      ++counts[0][row[x]];
      ++counts[1][row[x + kRangeStep]];
      ++counts[2][row[x + 2 * kRangeStep]];
      ++counts[3][row[x + 3 * kRangeStep]];
    }
    for (; x < width; x += kRangeStep) ++counts[0][row[x]];
    samples += (width + kRangeStep - 1) / kRangeStep;
  }
  std::array<int64_t, 256> histogram{};
  for (int32_t v = 0; v < 256; ++v) {
    for (const auto& c : counts) histogram[v] += c[v];
  }
  // A percentile on each side, so that a few stray pixels do not count as range.
  const int64_t tail = samples / 100;
  int32_t lo = 0;
  int64_t below = histogram[0];
  while (lo < 255 && below <= tail) below += histogram[++lo];
  int32_t hi = 255;
  int64_t above = histogram[255];
  while (hi > 0 && above <= tail) above += histogram[--hi];
  if (hi < lo) hi = lo;
  if (low != nullptr) *low = lo;
  if (high != nullptr) *high = hi;
  return hi - lo;
}

float noiseLevel(const uint8_t* pixels, int32_t width, int32_t height) {
  const int32_t w = width;
  const int32_t h = height;
  if (w < 3 || h < 3) return 0;
  // The kernel 1 -2 1 / -2 4 -2 / 1 -2 1 cancels flat areas and straight ramps;
  // on Gaussian noise of sigma its magnitude is half-normal of scale 6 sigma.
  // Print, texture and corners give large values in places, noise everywhere:
  // the lowest quarter of the magnitudes (0.3186 of that scale at the quarter)
  // measures the noise and not the picture. Every other pixel of every
  // sixteenth row is enough.
  // The kernel over a stretch of each row at once, every pixel (plain loops the
  // compiler turns into vector code), then every other one into two histograms
  // in turn.
  std::array<std::array<int32_t, kNoiseBuckets>, 2> counts{};
  int64_t count = 0;
  for (int32_t y = 1; y + 1 < h; y += kNoiseRowStep) {
    const uint8_t* up = pixels + static_cast<size_t>(y - 1) * w;
    const uint8_t* mid = up + w;
    const uint8_t* down = mid + w;
    for (int32_t x0 = 1; x0 + 1 < w; x0 += kNoiseStretch) {
      const int32_t n = std::min(kNoiseStretch, w - 1 - x0);
      int16_t magnitude[kNoiseStretch];
      for (int32_t i = 0; i < n; ++i) {
        const int32_t x = x0 + i;
        const int32_t v = up[x - 1] - 2 * up[x] + up[x + 1] - 2 * mid[x - 1] + 4 * mid[x] -
                          2 * mid[x + 1] + down[x - 1] - 2 * down[x] + down[x + 1];
        magnitude[i] = static_cast<int16_t>(v < 0 ? -v : v);
      }
      int32_t i = 0;
      for (; i + kNoiseColumnStep < n; i += 2 * kNoiseColumnStep) {
        ++counts[0][magnitude[i]];
        ++counts[1][magnitude[i + kNoiseColumnStep]];
      }
      for (; i < n; i += kNoiseColumnStep) ++counts[0][magnitude[i]];
      count += (n + kNoiseColumnStep - 1) / kNoiseColumnStep;
    }
  }
  std::array<int32_t, kNoiseBuckets> histogram{};
  for (int32_t v = 0; v < kNoiseBuckets; ++v) histogram[v] = counts[0][v] + counts[1][v];
  if (count == 0) return 0;
  int64_t seen = 0;
  int32_t quarter = 0;
  while (quarter + 1 < kNoiseBuckets && (seen += histogram[quarter]) < count / 4) ++quarter;
  // The magnitude itself, not a bucket's middle: a frame without noise measures none.
  return static_cast<float>(quarter) * kNoiseStep;
}

void stretchContrast(const uint8_t* source, size_t count, std::vector<uint8_t>& pixels, int32_t low,
                     int32_t high, float gain) {
  const float centre = 0.5f * static_cast<float>(low + high);
  std::array<uint8_t, 256> map{};
  for (int32_t v = 0; v < 256; ++v) {
    const float mapped = 128 + gain * (static_cast<float>(v) - centre);
    map[v] = static_cast<uint8_t>(std::clamp(std::lround(mapped), 0L, 255L));
  }
  pixels.resize(count);
  // Through plain pointers: stores through the vector's bytes could otherwise
  // change its own pointers, which the loop would then load again per pixel.
  const uint8_t* in = source;
  uint8_t* out = pixels.data();
  // The same map in 16.16 fixed point, which the compiler turns into vector
  // code, wherever it gives every value of the table (nearly every gain; the
  // rest, values within a rounding step of a half, keep the table).
  if (gain < kFixedGainLimit) {
    const int32_t k = static_cast<int32_t>(std::lround(gain * 65536));
    const int32_t b = static_cast<int32_t>(std::lround((128 - gain * centre) * 65536)) + 32768;
    auto fixed = [k, b](int32_t v) { return std::clamp((v * k + b) >> 16, 0, 255); };
    bool exact = true;
    for (int32_t v = 0; v < 256; ++v) exact = exact && fixed(v) == map[v];
    if (exact) {
      for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(fixed(in[i]));
      return;
    }
  }
  for (size_t i = 0; i < count; ++i) out[i] = map[in[i]];
}

void smoothFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                 std::vector<uint16_t>& across) {
  if (width < 1 || height < 1) return;
  // Across the rows into 16 bits, the edge pixels repeated; then down the
  // columns, three rows at a time. Plain loops over restrict pointers, which
  // the compiler turns into vector code.
  across.resize(pixels.size());
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* __restrict row = &pixels[static_cast<size_t>(y) * width];
    uint16_t* __restrict out = &across[static_cast<size_t>(y) * width];
    if (width == 1) {
      out[0] = static_cast<uint16_t>(4 * row[0]);
      continue;
    }
    out[0] = static_cast<uint16_t>(3 * row[0] + row[1]);
    for (int32_t x = 1; x + 1 < width; ++x)
      out[x] = static_cast<uint16_t>(row[x - 1] + 2 * row[x] + row[x + 1]);
    out[width - 1] = static_cast<uint16_t>(row[width - 2] + 3 * row[width - 1]);
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* __restrict up = &across[static_cast<size_t>(y > 0 ? y - 1 : 0) * width];
    const uint16_t* __restrict mid = &across[static_cast<size_t>(y) * width];
    const uint16_t* __restrict down =
        &across[static_cast<size_t>(y + 1 < height ? y + 1 : y) * width];
    uint8_t* __restrict out = &pixels[static_cast<size_t>(y) * width];
    for (int32_t x = 0; x < width; ++x)
      out[x] = static_cast<uint8_t>((up[x] + 2 * mid[x] + down[x] + 8) >> 4);
  }
}

void shrinkFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t across, int32_t down,
                 std::vector<uint8_t>& shrunk) {
  const int32_t w = width / across, h = height / down;
  shrunk.resize(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* __restrict a = pixels + static_cast<size_t>(down * y) * width;
    const uint8_t* __restrict b = down == 2 ? a + width : a;
    uint8_t* __restrict out = shrunk.data() + static_cast<size_t>(y) * w;
    if (across == 2) {
      // Each pair of a row's bytes as one 16-bit word, so that the loads are
      // whole words the vector code takes side by side; the sum of its two
      // bytes does not depend on their order.
      for (int32_t x = 0; x < w; ++x) {
        uint16_t p, q;
        std::memcpy(&p, a + 2 * x, 2);
        std::memcpy(&q, b + 2 * x, 2);
        out[x] = static_cast<uint8_t>(((p & 0xff) + (p >> 8) + (q & 0xff) + (q >> 8) + 2) >> 2);
      }
    } else {
      for (int32_t x = 0; x < w; ++x) out[x] = static_cast<uint8_t>((a[x] + b[x] + 1) >> 1);
    }
  }
}

}  // namespace kelbar::scan
