/*
 * Paints bar codes and QR symbols into grey frames by working backwards: sample points of the
 * pixels in a clamped box are carried into module coordinates, looked up as ink or paper and
 * averaged with what the pixel held before. UPC/EAN symbols use a rotation and a scale, QR symbols
 * a projective map and its inverse. The forward map then gives the exact guard or finder centres.
 * The drawing functions write into the caller's frame, whose width, height and pixel count must
 * already agree, as blankFrame leaves them.
 */
#include "tests/scan/synthetic_frame.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"

namespace kelbar::scan {

SyntheticFrame blankFrame(int32_t width, int32_t height, uint8_t grey) {
  SyntheticFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<size_t>(width) * height, grey);
  return frame;
}

std::vector<int32_t> binarized(const SyntheticFrame& frame) {
  // One byte per whole 8 x 8 block and one more, so the buffer is not empty even for a frame under
  // 8 pixels wide or high; 20 x 20 pixels give 2 * 2 + 1 = 5 bytes.
  std::vector<uint8_t> scratch(static_cast<size_t>(frame.width >> 3) * (frame.height >> 3) + 1);
  std::vector<int32_t> bits(static_cast<size_t>(matrixRowWords(frame.width)) * frame.height);
  binarizeEntireImage(frame.width, frame.height, frame.pixels.data(), scratch.data(), bits.data());
  return bits;
}

DrawnSymbol drawSymbol(SyntheticFrame& frame, UpcEanSymbology symbology, const std::string& digits,
                       const SymbolPlacement& place) {
  // The modules, 1 for a bar, from the start guard's first bar on.
  std::vector<uint8_t> modules;
  bool bar = true;
  // Runs alternate between bar and space, beginning with a bar, and are spread out to one entry
  // per module: runs 3, 2, 1 become 1 1 1 0 0 1.
  for (int32_t run : upcEanModuleRuns(symbology, digits)) {
    modules.insert(modules.end(), static_cast<size_t>(run), bar ? 1 : 0);
    bar = !bar;
  }
  const float n = static_cast<float>(modules.size());
  const float rows = place.height / place.module;
  constexpr float kQuiet = 11, kMargin = 3;
  const float a = place.degrees * kPi<float> / 180;
  const float c = std::cos(a), s = std::sin(a);
  // Symbol coordinates (u along the reading direction, v along the bars, in
  // modules, origin at the symbol's centre) to frame pixels and back.
  auto toFrame = [&](float u, float v, float* x, float* y) {
    *x = place.centreX + place.module * (u * c - v * s);
    *y = place.centreY + place.module * (u * s + v * c);
  };
  constexpr int32_t kSamples = 4;
  // Half the diagonal of the symbol with its paper, so the box holds it at any angle; the 2 extra
  // pixels cover truncation and the sample offsets. With 95 modules of 2 pixels and bars 60 high:
  // hypot(58.5, 18) * 2 + 2, about 124.
  const float reach = place.module * std::hypot(n / 2 + kQuiet, rows / 2 + kMargin) + 2;
  const int32_t x0 = std::max(0, static_cast<int32_t>(place.centreX - reach));
  const int32_t x1 = std::min(frame.width - 1, static_cast<int32_t>(place.centreX + reach));
  const int32_t y0 = std::max(0, static_cast<int32_t>(place.centreY - reach));
  const int32_t y1 = std::min(frame.height - 1, static_cast<int32_t>(place.centreY + reach));
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      int32_t inside = 0, sum = 0;
      for (int32_t k = 0; k < kSamples * kSamples; ++k) {
        // The four offsets are -0.375, -0.125, 0.125 and 0.375, so a whole-number coordinate is
        // the middle of a pixel here.
        const float px = x + (k % kSamples + 0.5f) / kSamples - 0.5f - place.centreX;
        const float py = y + (k / kSamples + 0.5f) / kSamples - 0.5f - place.centreY;
        // Undoes toFrame: the inverse of a rotation is its transpose, followed by the division by
        // the module size. The two must change together, or the returned centres no longer match
        // the drawing.
        const float u = (px * c + py * s) / place.module;
        const float v = (-px * s + py * c) / place.module;
        if (std::fabs(u) > n / 2 + kQuiet || std::fabs(v) > rows / 2 + kMargin) continue;
        ++inside;
        // Rounds down rather than towards zero: a sample at -0.3 must become module -1, which is
        // paper, and not module 0, which would widen the first bar.
        const int32_t m = static_cast<int32_t>(std::floor(u + n / 2));
        const bool dark = std::fabs(v) <= rows / 2 && m >= 0 && m < static_cast<int32_t>(n) &&
                          modules[static_cast<size_t>(m)] != 0;
        sum += dark ? place.ink : place.paper;
      }
      if (inside == 0) continue;
      uint8_t& p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      // Samples outside the paper keep the pixel's old grey, which softens the border; the 8
      // rounds to the nearest level. Four ink samples of 30 and twelve paper samples of 220 sum to
      // 2760, giving 173.
      p = static_cast<uint8_t>((sum + p * (kSamples * kSamples - inside) + 8) /
                               (kSamples * kSamples));
    }
  }
  // Guard centres: 1.5 modules in from each end, 3 for UPC-E's six-module end guard.
  const float endGuard = symbology == UpcEanSymbology::kUpcE ? 3.0f : 1.5f;
  DrawnSymbol drawn;
  toFrame(-n / 2 + 1.5f, 0, &drawn.startX, &drawn.startY);
  toFrame(n / 2 - endGuard, 0, &drawn.endX, &drawn.endY);
  return drawn;
}

std::vector<uint8_t> qrModules(int32_t dimension, uint32_t seed) {
  std::vector<uint8_t> m(static_cast<size_t>(dimension) * dimension);
  // Unsigned arithmetic wraps by definition, so a seed gives the same modules on any platform. A
  // high bit is taken because the lowest bit of such a generator merely alternates. The patterns
  // below overwrite this filling.
  for (uint8_t& v : m) v = static_cast<uint8_t>(((seed = seed * 1664525u + 1013904223u) >> 27) & 1);
  auto set = [&](int32_t x, int32_t y, bool dark) {
    // Ignores positions off the symbol, which the separator rings rely on: around a centre at 3
    // they reach -1.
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
        // Square rings about the centre: 0 and 1 form the dark 3 x 3 core, 2 is light, 3 is the
        // dark border and 4 the light separator.
        const int32_t ring = std::max(std::abs(i), std::abs(j));
        set(cx + i, cy + j, ring != 2 && ring != 4);
      }
    }
  }
  return m;
}

QrPlacement squareQr(int32_t dimension, float x, float y, float module, float degrees) {
  const float a = degrees * kPi<float> / 180, c = std::cos(a), s = std::sin(a);
  const float half = dimension * module / 2;
  const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  QrPlacement place;
  for (int32_t k = 0; k < 4; ++k) {
    place.corners[k][0] = x + corners[k][0] * c - corners[k][1] * s;
    place.corners[k][1] = y + corners[k][0] * s + corners[k][1] * c;
  }
  return place;
}

namespace {

// The projective map of the unit square onto four corners, and back.
struct SquareMap {
  // Row by row, a 3 x 3 matrix whose last entry must be 1, because apply adds a literal 1 in its
  // place.
  double h[9];
  void apply(double u, double v, double* x, double* y) const {
    const double w = h[6] * u + h[7] * v + 1;
    *x = (h[0] * u + h[1] * v + h[2]) / w;
    *y = (h[3] * u + h[4] * v + h[5]) / w;
  }
};

// Corners 0 to 3 are the images of (0, 0), (1, 0), (1, 1) and (0, 1). For a parallelogram dx3 and
// dy3 are 0, so g and h vanish and the map is affine. Corners 1, 2 and 3 must not lie on one line,
// since den would be 0.
SquareMap squareOnto(const float c[4][2]) {
  const double x0 = c[0][0], y0 = c[0][1], x1 = c[1][0], y1 = c[1][1];
  const double x2 = c[2][0], y2 = c[2][1], x3 = c[3][0], y3 = c[3][1];
  const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
  const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
  const double den = dx1 * dy2 - dx2 * dy1;
  const double g = (dx3 * dy2 - dx2 * dy3) / den, h = (dx1 * dy3 - dx3 * dy1) / den;
  return {
      {x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h, 1}};
}

SquareMap inverted(const SquareMap& m) {
  const double* a = m.h;
  SquareMap r{{a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
               a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
               a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]}};
  // The divisor is the last element, so it is still unscaled while the others are divided and then
  // becomes 1 itself.
  for (double& v : r.h) v /= r.h[8];
  return r;
}

}  // namespace

void drawQr(SyntheticFrame& frame, const std::vector<uint8_t>& modules, int32_t dimension,
            const QrPlacement& place, QrCentre centres[3]) {
  const SquareMap map = squareOnto(place.corners);
  const SquareMap back = inverted(map);
  const double n = dimension;
  constexpr double kQuiet = 4;
  // A projective map keeps lines straight, so the four mapped corners of the quiet zone bound the
  // whole drawing as long as the divisor w stays positive across it.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (double u : {-kQuiet, n + kQuiet}) {
    for (double v : {-kQuiet, n + kQuiet}) {
      double x = 0, y = 0;
      map.apply(u / n, v / n, &x, &y);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  constexpr int32_t kSamples = 4;
  for (int32_t y = std::max(0, static_cast<int32_t>(y0));
       y <= std::min<double>(frame.height - 1, y1); ++y) {
    for (int32_t x = std::max(0, static_cast<int32_t>(x0));
         x <= std::min<double>(frame.width - 1, x1); ++x) {
      int32_t inside = 0, sum = 0;
      for (int32_t k = 0; k < kSamples * kSamples; ++k) {
        double u = 0, v = 0;
        // Here pixel x spans x to x + 1, so whole-number coordinates are pixel corners, unlike in
        // drawSymbol.
        back.apply(x + (k % kSamples + 0.5) / kSamples, y + (k / kSamples + 0.5) / kSamples, &u,
                   &v);
        u *= n, v *= n;
        if (u < -kQuiet || v < -kQuiet || u >= n + kQuiet || v >= n + kQuiet) continue;
        ++inside;
        // The tests for 0 come first so that the casts round down and the index stays in range: u
        // 20.7 and v 6.2 at dimension 21 read entry 6 * 21 + 20 = 146.
        const bool dark = u >= 0 && v >= 0 && u < n && v < n &&
                          modules[static_cast<size_t>(v) * dimension + static_cast<size_t>(u)];
        sum += dark ? place.ink : place.paper;
      }
      if (inside == 0) continue;
      uint8_t& p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      p = static_cast<uint8_t>((sum + p * (kSamples * kSamples - inside) + 8) /
                               (kSamples * kSamples));
    }
  }
  const double at[3][2] = {{3.5, 3.5}, {n - 3.5, 3.5}, {3.5, n - 3.5}};
  for (int32_t k = 0; k < 3; ++k) {
    double x = 0, y = 0, xu = 0, yu = 0, xv = 0, yv = 0;
    constexpr double e = 1e-3;
    map.apply(at[k][0] / n, at[k][1] / n, &x, &y);
    map.apply((at[k][0] + e) / n, at[k][1] / n, &xu, &yu);
    map.apply(at[k][0] / n, (at[k][1] + e) / n, &xv, &yv);
    // A step of one pixel along the row, in modules: the row crosses the pattern's
    // seven modules where the larger of its two components reaches them.
    const double a = (xu - x) / e, b = (xv - x) / e, c = (yu - y) / e, d = (yv - y) / e;
    // Inverts the pixels-per-module matrix; p and q are the modules crossed along u and v per
    // pixel of the row. An upright symbol of 4 pixels a module gives p 0.25, q 0 and so 4; turned
    // by 45 degrees it gives about 5.66.
    const double det = a * d - b * c;
    const double p = d / det, q = -c / det;
    centres[k] = {static_cast<float>(x), static_cast<float>(y),
                  static_cast<float>(1 / std::max(std::fabs(p), std::fabs(q)))};
  }
}

}  // namespace kelbar::scan
