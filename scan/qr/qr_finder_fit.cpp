#include "scan/qr/qr_finder_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scan/lines/scan_line.h"

namespace kelbar::scan {
namespace {

// The unit searched in steps of this factor and the middle a quarter unit
// either way, then around the best in steps of this factor and an eighth.
constexpr float kCoarseUnitStep = 1.08f, kFineUnitStep = 1.03f;
// The line's samples at most (10 units of 2.6 times the guess, 8 samples a
// unit, or every quarter pixel for units under 2 pixels).
constexpr int32_t kProfileSize = 320;
// Four samples a ring, at its quarter points, over the nine rings across.
constexpr int32_t kSamples = 36;

// Dark at ring distances 0, 1 and 3 from the centre (core, core, ring), light
// at 2 and 4 (light ring, separator).
constexpr bool darkRing(float t) {
  const int32_t ring = static_cast<int32_t>((t < 0 ? -t : t) + 0.5f);
  return ring != 2 && ring != 4;
}

constexpr float sampleAt(int32_t k) { return -4.375f + 0.25f * static_cast<float>(k); }

// The samples of a fit in units from the middle, those of light rings and of
// dark ones each in order: all four of a ring, or for the coarse search its
// two inner ones.
struct RingSamples {
  float light[16] = {};
  float dark[20] = {};
  int32_t lights = 0, darks = 0;
};
constexpr RingSamples ringSamples(bool coarse) {
  RingSamples r;
  for (int32_t k = coarse ? 1 : 0; k < kSamples; k += coarse && k % 4 == 2 ? 3 : 1) {
    if (darkRing(sampleAt(k))) {
      r.dark[r.darks++] = sampleAt(k);
    } else {
      r.light[r.lights++] = sampleAt(k);
    }
  }
  return r;
}
constexpr RingSamples kCoarseRings = ringSamples(true), kFineRings = ringSamples(false);

}  // namespace

float Shade::at(float x, float y) const {
  // Pixel centres lie half a pixel in from the finder's coordinates.
  const float v = luminanceAt(luminance, width, height, x - 0.5f, y - 0.5f);
  return inverted ? 255 - v : v;
}

LineFit fitAlongLine(const Shade& shade, float x, float y, Vector2 dir, float unitGuess,
                     float least, float most) {
  LineFit best;
  if (!(unitGuess > 0) || !(most >= least)) return best;
  // The line's luminance once, every `step` pixels over the reach of the
  // largest unit: at most 80 most + 16 / unitGuess + 2 samples, or 40 most
  // unitGuess + 10 for a guess under 2.
  const float reach = (4.5f + 0.5f) * most * unitGuess + 1;
  const float step = std::max(0.25f, unitGuess / 8);
  const int32_t count = std::min(kProfileSize, static_cast<int32_t>(2 * reach / step) + 2);
  float profile[kProfileSize];
  for (int32_t i = 0; i < count; ++i) {
    const float s = static_cast<float>(i) * step - reach;
    profile[i] = shade.at(x + s * dir.x, y + s * dir.y);
  }
  // Positions in samples, by a multiplication: the coarse search reads
  // the profile over a thousand times.
  const float perPixel = 1 / step;
  const float last = static_cast<float>(count - 1);
  auto read = [&](float s) {
    const float f = std::clamp((s + reach) * perPixel, 0.0f, last);
    const int32_t i = std::min(static_cast<int32_t>(f), count - 2);
    return profile[i] + (f - static_cast<float>(i)) * (profile[i + 1] - profile[i]);
  };
  float bestContrast = 0;
  // The contrast of light rings over dark at a unit and a middle.
  auto tryFit = [&](float unit, float offset, const RingSamples& rings) {
    float light = 0, dark = 0;
    for (int32_t k = 0; k < rings.lights; ++k) light += read(offset + rings.light[k] * unit);
    for (int32_t k = 0; k < rings.darks; ++k) dark += read(offset + rings.dark[k] * unit);
    // Rings 2 and 4 (light) hold 4 of the 9 rings' samples, the others 5.
    const float n = static_cast<float>(rings.lights / 4);
    const float contrast = light / (4 * n) - dark / (5 * n);
    if (contrast > bestContrast) {
      bestContrast = contrast;
      best.unit = unit;
      best.offset = offset;
    }
  };
  // Coarse steps first, then finer ones around the best.
  for (float unit = least * unitGuess; unit <= most * unitGuess; unit *= kCoarseUnitStep) {
    for (int32_t o = -1; o <= 1; ++o)
      tryFit(unit, 0.25f * static_cast<float>(o) * unit, kCoarseRings);
  }
  if (best.unit == 0) return best;
  const float coarseUnit = best.unit, coarseOffset = best.offset;
  bestContrast = 0;
  for (float f : {1 / kFineUnitStep, 1.0f, kFineUnitStep}) {
    for (int32_t o = -1; o <= 1; ++o)
      tryFit(coarseUnit * f, coarseOffset + 0.125f * static_cast<float>(o) * coarseUnit,
             kFineRings);
  }
  float values[kSamples];
  float sums[2] = {0, 0};
  for (int32_t k = 0; k < kSamples; ++k) {
    values[k] = read(best.offset + sampleAt(k) * best.unit);
    sums[darkRing(sampleAt(k))] += values[k];
  }
  const float light = sums[0] / 16, dark = sums[1] / 20;
  const float middle = (light + dark) / 2;
  int32_t right = 0;
  float spread = 0;
  for (int32_t k = 0; k < kSamples; ++k) {
    const bool inDark = darkRing(sampleAt(k));
    right += (values[k] < middle) == inDark;
    const float d = values[k] - (inDark ? dark : light);
    spread += d * d;
  }
  best.share = static_cast<float>(right) / kSamples;
  best.contrast = light - dark;
  best.separation = best.contrast / std::max(1.0f, std::sqrt(spread / kSamples));
  return best;
}

bool LineFitMemo::Line::operator==(const Line& other) const {
  // Bit for bit: a line is the same only when every input of its fit is.
  return inverted == other.inverted && std::memcmp(values, other.values, sizeof values) == 0;
}

size_t LineFitMemo::LineHash::operator()(const Line& line) const {
  uint32_t bits[7];
  std::memcpy(bits, line.values, sizeof bits);
  size_t h = line.inverted;
  for (uint32_t b : bits) h = h * 1000003u ^ b;
  return h;
}

LineFit LineFitMemo::fit(const Shade& shade, float x, float y, Vector2 dir, float unitGuess,
                         float least, float most) {
  const Line line{{x, y, dir.x, dir.y, unitGuess, least, most}, shade.inverted};
  const auto known = fits_.find(line);
  if (known != fits_.end()) return known->second;
  const LineFit f = fitAlongLine(shade, x, y, dir, unitGuess, least, most);
  fits_.emplace(line, f);
  return f;
}

float finderShare(const Shade& shade, const CornerFrame& f) {
  float values[81];
  float sums[2] = {0, 0};
  for (int32_t n = 0; n < 81; ++n) {
    const float i = static_cast<float>(n % 9 - 4), j = static_cast<float>(n / 9 - 4);
    values[n] = shade.at(f.x + i * f.across.x + j * f.down.x, f.y + i * f.across.y + j * f.down.y);
    sums[darkRing(std::max(std::fabs(i), std::fabs(j)))] += values[n];
  }
  // Rings 2 and 4 hold 16 and 32 modules, rings 0, 1 and 3 hold 33.
  const float light = sums[0] / 48, dark = sums[1] / 33;
  if (dark >= light) return 0;
  const float middle = (light + dark) / 2;
  int32_t right = 0;
  for (int32_t n = 0; n < 81; ++n) {
    const float ring = std::max(std::fabs(static_cast<float>(n % 9 - 4)),
                                std::fabs(static_cast<float>(n / 9 - 4)));
    right += (values[n] < middle) == darkRing(ring);
  }
  return static_cast<float>(right) / 81;
}

}  // namespace kelbar::scan
