#include "scan/qr/qr_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scan/lines/scan_line.h"

namespace kelbar::scan {
namespace {

// The share of finder and separator modules a symbol shows, blur and
// perspective included: on the corpus at every effort, 444 of 447 triples at
// true symbols show both timing patterns and 0.75 of those modules or more,
// and the 4 triples where there is none, 0.58 to 0.74 and no timing pattern.
constexpr float kMinFinderShare = 0.75f;
// A timing pattern: as many alternating runs as it has modules, within this
// share of them (the dimension estimate may be a step of four off), none longer
// than this many times their mean.
constexpr float kTimingCountSlack = 0.25f;
constexpr float kMaxTimingRun = 2.5f;
constexpr int32_t kTimingSamplesPerModule = 4;

}  // namespace

QrModuleEvidence checkQrModules(const uint8_t* luminance, int32_t width, int32_t height,
                                const QrGeometry& q, bool inverted) {
  QrModuleEvidence e;
  if (q.dimension < 21 || width < 1 || height < 1) return e;
  auto shade = [&](float x, float y) {
    const float v = luminanceAt(luminance, width, height, x, y);
    return inverted ? 255 - v : v;
  };
  // The symbol's axes: along the top and down the left side, unit length.
  const float top = std::hypot(q.topRight.x - q.topLeft.x, q.topRight.y - q.topLeft.y);
  const float left = std::hypot(q.bottomLeft.x - q.topLeft.x, q.bottomLeft.y - q.topLeft.y);
  if (top <= 0 || left <= 0) return e;
  const float ux = (q.topRight.x - q.topLeft.x) / top, uy = (q.topRight.y - q.topLeft.y) / top;
  const float vx = (q.bottomLeft.x - q.topLeft.x) / left,
              vy = (q.bottomLeft.y - q.topLeft.y) / left;

  // A finder pattern and its separator, 9 x 9 modules around each centre:
  // dark at ring distances 0, 1 and 3 from the centre, light at 2 and 4. The
  // finder measures its module along the rows, too large for a turned symbol
  // by up to the square root of 2, and perspective changes it from corner to
  // corner: each centre's module is the one, from 0.65 to 1.1 times the
  // finder's, that its pattern fits best.
  float modules[3] = {0, 0, 0};
  float shares[3] = {0, 0, 0};
  const FinderCentre* centres[3] = {&q.topLeft, &q.topRight, &q.bottomLeft};
  for (int32_t k = 0; k < 3; ++k) {
    const FinderCentre& c = *centres[k];
    for (float scale = 0.65f; scale <= 1.101f; scale += 0.05f) {
      const float m = scale * c.moduleSize;
      float values[81];
      float sums[2] = {0, 0};
      int32_t counts[2] = {0, 0};
      for (int32_t n = 0; n < 81; ++n) {
        const int32_t i = n % 9 - 4, j = n / 9 - 4;
        const int32_t ring = std::max(std::abs(i), std::abs(j));
        values[n] = shade(c.x + m * (i * ux + j * vx), c.y + m * (i * uy + j * vy));
        const bool dark = ring != 2 && ring != 4;
        sums[dark] += values[n];
        ++counts[dark];
      }
      const float light = sums[0] / static_cast<float>(counts[0]);
      const float dark = sums[1] / static_cast<float>(counts[1]);
      if (dark >= light) continue;
      const float middle = (dark + light) / 2;
      int32_t right = 0;
      for (int32_t n = 0; n < 81; ++n) {
        const int32_t i = n % 9 - 4, j = n / 9 - 4;
        const int32_t ring = std::max(std::abs(i), std::abs(j));
        right += (values[n] < middle) == (ring != 2 && ring != 4);
      }
      const float share = static_cast<float>(right) / 81;
      if (share > shares[k]) {
        shares[k] = share;
        modules[k] = m;
      }
    }
  }
  e.finderShare = std::min({shares[0], shares[1], shares[2]});
  if (e.finderShare < kMinFinderShare) return e;

  // The timing patterns on row and column 6 from the top-left pattern's
  // separator to the other two's, as runs of dark and light: under
  // perspective the modules narrow along the way, so runs, not a fixed grid;
  // thresholded against their own running mean, for light that falls unevenly.
  int32_t good = 0;
  for (const FinderCentre* end : {&q.topRight, &q.bottomLeft}) {
    // From 4.5 modules past the top-left centre to 4.5 before the other one.
    const bool along = end == &q.topRight;
    const float ex = end->x - q.topLeft.x, ey = end->y - q.topLeft.y;
    const float length = std::hypot(ex, ey);
    const float first = modules[0], last = modules[along ? 1 : 2];
    const float from = 4.5f * first / length;
    const float to = 1 - 4.5f * last / length;
    // How many timing modules fit, at the modules the patterns showed.
    const int32_t count =
        std::max(1, static_cast<int32_t>(std::lround(length / ((first + last) / 2))) - 9);
    const int32_t samples = std::max(2, count * kTimingSamplesPerModule);
    bool found = false;
    // Three modules across from the centres' line, or a little less or more
    // where the centres are a pixel off.
    for (float across : {3.0f, 2.7f, 3.3f}) {
      const float ax = across * (along ? vx : ux), ay = across * (along ? vy : uy);
      std::vector<float> profile(static_cast<size_t>(samples));
      for (int32_t i = 0; i < samples; ++i) {
        const float t = from + (to - from) * (static_cast<float>(i) + 0.5f) / samples;
        const float m = first + t * (last - first);
        profile[i] = shade(q.topLeft.x + t * ex + m * ax, q.topLeft.y + t * ey + m * ay);
      }
      std::vector<int32_t> runs;
      bool previous = false;
      constexpr int32_t kHalfWindow = 2 * kTimingSamplesPerModule;
      for (int32_t i = 0; i < samples; ++i) {
        float sum = 0;
        int32_t n = 0;
        for (int32_t k = std::max(0, i - kHalfWindow); k <= std::min(samples - 1, i + kHalfWindow);
             ++k) {
          sum += profile[k];
          ++n;
        }
        const bool isDark = profile[i] < sum / static_cast<float>(n);
        if (i == 0 || isDark != previous) {
          runs.push_back(1);
        } else {
          ++runs.back();
        }
        previous = isDark;
      }
      const float mean = static_cast<float>(samples) / static_cast<float>(runs.size());
      const int32_t longest = *std::max_element(runs.begin(), runs.end());
      const bool counted = std::fabs(static_cast<float>(runs.size()) - static_cast<float>(count)) <=
                           std::max(2.0f, kTimingCountSlack * static_cast<float>(count));
      if (counted && static_cast<float>(longest) <= kMaxTimingRun * mean) {
        found = true;
        break;
      }
    }
    good += found;
  }
  e.timingShare = good / 2.0f;
  e.holds = e.finderShare >= kMinFinderShare && good == 2;
  return e;
}

}  // namespace kelbar::scan
