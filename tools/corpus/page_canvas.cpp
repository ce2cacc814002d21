/*
 * Places a turned sheet in the frame and blends soft-edged shapes into the grey pixels. stroke and
 * fill each find the pixels a shape can touch, cut that box to the image, work out how much of
 * each pixel is covered and pass it to blend. blend does not check its coordinates, so it relies
 * on that cut. stroke works in frame pixels, while fill takes page coordinates and turns each
 * pixel back onto the page to measure it.
 */
#include "tools/corpus/page_canvas.h"

#include <algorithm>
#include <cmath>

#include "scan/scanner.h"
#include "tools/corpus/random_draws.h"
#include "tools/corpus/scene.h"

namespace kelbar::tools {

Page turnedPage(float degrees, float cx, float cy) {
  return {std::cos(degrees * scan::kPi<float> / 180), std::sin(degrees * scan::kPi<float> / 180),
          cx, cy};
}

Page framePage(const GreyImage& image, std::mt19937& r) {
  const float degrees = chance(r, 0.7f) ? uniform(r, -4, 4) : uniform(r, -180, 180);
  return turnedPage(degrees, image.width / 2.0f, image.height / 2.0f);
}

float halfDiagonal(const GreyImage& image) {
  return std::hypot(static_cast<float>(image.width), static_cast<float>(image.height)) / 2;
}

void Canvas::stroke(float x0, float y0, float x1, float y1, float thickness, float ink) {
  // The extra pixel makes room for the soft rim, which ends half a pixel outside the stroke.
  const float reach = thickness / 2 + 1;
  const int32_t xa = std::max(0, static_cast<int32_t>(std::floor(std::min(x0, x1) - reach)));
  const int32_t xb = std::min(image_.width - 1, static_cast<int32_t>(std::max(x0, x1) + reach));
  const int32_t ya = std::max(0, static_cast<int32_t>(std::floor(std::min(y0, y1) - reach)));
  const int32_t yb = std::min(image_.height - 1, static_cast<int32_t>(std::max(y0, y1) + reach));
  const float ex = x1 - x0, ey = y1 - y0, length2 = ex * ex + ey * ey;
  for (int32_t y = ya; y <= yb; ++y) {
    for (int32_t x = xa; x <= xb; ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      const float t = length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0f, 1.0f) : 0;
      const float dx = px - t * ex, dy = py - t * ey;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Coverage falls from 1 to 0 over one pixel and is 0.5 on the edge of a stroke that is not
      // thinner than that. The cap at thickness fades thin strokes: one of 0.4 pixels covers at
      // most 0.4.
      blend(x, y, std::min(thickness, std::clamp(thickness / 2 + 0.5f - d, 0.0f, 1.0f)), ink);
    }
  }
}

void Canvas::fill(const Page& page, float u0, float v0, float u1, float v1, float ink,
                  float opacity) {
  float xs[4], ys[4];
  page.toFrame(u0, v0, &xs[0], &ys[0]);
  page.toFrame(u1, v0, &xs[1], &ys[1]);
  page.toFrame(u1, v1, &xs[2], &ys[2]);
  page.toFrame(u0, v1, &xs[3], &ys[3]);
  const int32_t xa = std::max(0, static_cast<int32_t>(std::floor(*std::min_element(xs, xs + 4))));
  const int32_t xb =
      std::min(image_.width - 1, static_cast<int32_t>(*std::max_element(xs, xs + 4)));
  const int32_t ya = std::max(0, static_cast<int32_t>(std::floor(*std::min_element(ys, ys + 4))));
  const int32_t yb =
      std::min(image_.height - 1, static_cast<int32_t>(*std::max_element(ys, ys + 4)));
  for (int32_t y = ya; y <= yb; ++y) {
    for (int32_t x = xa; x <= xb; ++x) {
      float u = 0, v = 0;
      page.toPage(x + 0.5f, y + 0.5f, &u, &v);
      // Coverage from the distance to the nearest side, clipped to the rectangle's size.
      const float across = std::min({u - u0, u1 - u, v - v0, v1 - v}) + 0.5f;
      // A side shorter than a pixel scales the coverage down, so a bar 0.3 wide stays below 0.3
      // instead of inking a whole pixel.
      const float cover =
          std::clamp(across, 0.0f, 1.0f) * std::min(1.0f, u1 - u0) * std::min(1.0f, v1 - v0);
      if (cover > 0) blend(x, y, cover * opacity, ink);
    }
  }
}

void Canvas::blend(int32_t x, int32_t y, float cover, float ink) {
  if (cover <= 0) return;
  uint8_t& p = image_.pixels[static_cast<size_t>(y) * image_.width + x];
  p = clampGrey(p + (ink - p) * cover);
}

}  // namespace kelbar::tools
