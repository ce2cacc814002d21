/*
 * Changes a finished grey frame in place: scales its light, darkens one side of an edge, lifts an
 * ellipse towards white, or smears it along a line. The shadow and the glare take their place and
 * size from the drawn symbol's outline, so the same settings suit symbols of different sizes. Each
 * effect returns early at its neutral setting and otherwise works on what the one before left, so
 * the order of calls changes the picture.
 */
#include "tools/corpus/light_and_motion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scan/scanner.h"

namespace kelbar::tools {
namespace {

float radians(float degrees) { return degrees * scan::kPi<float> / 180; }

void middle(const DrawnSymbol& s, float* x, float* y) {
  *x = (s.outline[0][0] + s.outline[1][0] + s.outline[2][0] + s.outline[3][0]) / 4;
  *y = (s.outline[0][1] + s.outline[1][1] + s.outline[2][1] + s.outline[3][1]) / 4;
}

}  // namespace

void expose(GreyImage& frame, float exposure) {
  if (exposure == 1) return;
  for (uint8_t& p : frame.pixels) p = clampGrey(p * exposure);
}

void castShadow(GreyImage& frame, const DrawnSymbol& symbol, const ShadowEdge& shadow) {
  if (shadow.strength <= 0) return;
  const float nx = std::cos(radians(shadow.degrees)), ny = std::sin(radians(shadow.degrees));
  float cx = 0, cy = 0;
  middle(symbol, &cx, &cy);
  float half = 0;
  // half is the reach of the furthest corner along the shadow's direction, so at = 1 puts the edge
  // through that corner and at = 0 through the middle.
  for (const float* corner : symbol.outline)
    half = std::max(half, std::fabs((corner[0] - cx) * nx + (corner[1] - cy) * ny));
  const float edge = shadow.at * half;
  const float soft = std::max(1.0f, shadow.softModules * symbol.modulePixels);
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      const float depth = ((x + 0.5f - cx) * nx + (y + 0.5f - cy) * ny - edge) / soft;
      const float s = std::clamp(depth + 0.5f, 0.0f, 1.0f);
      uint8_t& p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      // The smooth step is 0.5 on the edge itself: with strength 0.6 a grey of 200 is scaled by
      // 0.7 there, to 140.
      p = clampGrey(p * (1 - shadow.strength * s * s * (3 - 2 * s)));
    }
  }
}

void addGlare(GreyImage& frame, const DrawnSymbol& symbol, const Glare& glare) {
  if (glare.strength <= 0) return;
  const float(*q)[2] = symbol.outline;
  const float s = glare.at[0], t = glare.at[1];
  const float cx =
      (1 - t) * ((1 - s) * q[0][0] + s * q[1][0]) + t * ((1 - s) * q[3][0] + s * q[2][0]);
  const float cy =
      (1 - t) * ((1 - s) * q[0][1] + s * q[1][1]) + t * ((1 - s) * q[3][1] + s * q[2][1]);
  // The outline's area by the shoelace formula; its root is the symbol's size.
  float area = 0;
  // The sum is twice the area, with a sign that depends on the corners' direction. A 100 x 100
  // square gives 20000 and a size of 100, so radius 0.1 is a sigma of 10 pixels.
  for (int k = 0; k < 4; ++k) area += q[k][0] * q[(k + 1) % 4][1] - q[(k + 1) % 4][0] * q[k][1];
  const float across = std::max(1.0f, glare.radius * std::sqrt(std::fabs(area) / 2));
  const float along = across * std::max(1.0f, glare.elongation);
  const float ax = std::cos(radians(glare.degrees)), ay = std::sin(radians(glare.degrees));
  // Four sigmas of the long axis bound the work in each direction; beyond them the Gaussian is
  // under 0.0004.
  const int32_t x0 = std::max(0, static_cast<int32_t>(cx - 4 * along));
  const int32_t x1 = std::min(frame.width, static_cast<int32_t>(cx + 4 * along) + 1);
  const int32_t y0 = std::max(0, static_cast<int32_t>(cy - 4 * along));
  const int32_t y1 = std::min(frame.height, static_cast<int32_t>(cy + 4 * along) + 1);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float a = (dx * ax + dy * ay) / along, b = (-dx * ay + dy * ax) / across;
      const float lift = std::min(1.0f, glare.strength * std::exp(-(a * a + b * b) / 2));
      uint8_t& p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      p = clampGrey(p + (255 - p) * lift);
    }
  }
}

void motionBlur(GreyImage& frame, float length, float degrees, float skew) {
  if (length <= 0) return;
  const int32_t w = frame.width, h = frame.height;
  // Samples at most half a pixel apart along the segment, each read bilinearly,
  // weighted from 1 + skew down to 1 - skew and centred on their weighted mean.
  const int32_t n = static_cast<int32_t>(std::ceil(2 * length)) + 1;
  const float dx = std::cos(radians(degrees)), dy = std::sin(radians(degrees));
  std::vector<float> offsets(static_cast<size_t>(n)), weights(static_cast<size_t>(n));
  float total = 0, mean = 0;
  for (size_t k = 0; k < offsets.size(); ++k) {
    const float t = k / (n - 1.0f);
    offsets[k] = length * t;
    weights[k] = 1 + skew * (1 - 2 * t);
    total += weights[k];
    mean += weights[k] * offsets[k];
  }
  for (size_t k = 0; k < offsets.size(); ++k) {
    // For length 1 and skew 1 the offsets 0, 0.5, 1 weigh 2, 1, 0; their mean of 1/6 is taken off,
    // which holds the picture in place.
    offsets[k] -= mean / total;
    weights[k] /= total;
  }
  auto at = [&](int32_t x, int32_t y) -> float {
    return frame.pixels[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
  };
  // Every pixel reads its neighbours as they were, so the result goes to a second buffer.
  std::vector<uint8_t> out(frame.pixels.size());
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      float sum = 0;
      for (size_t k = 0; k < offsets.size(); ++k) {
        const float sx = x + offsets[k] * dx, sy = y + offsets[k] * dy;
        // floor rather than a plain cast: at -0.25 a cast gives 0 and a negative share, floor
        // gives -1 and a share of 0.75.
        const float fx = std::floor(sx), fy = std::floor(sy);
        const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
        const float tx = sx - fx, ty = sy - fy;
        sum += weights[k] * ((1 - ty) * ((1 - tx) * at(ix, iy) + tx * at(ix + 1, iy)) +
                             ty * ((1 - tx) * at(ix, iy + 1) + tx * at(ix + 1, iy + 1)));
      }
      out[static_cast<size_t>(y) * w + x] = clampGrey(sum);
    }
  }
  frame.pixels.swap(out);
}

}  // namespace kelbar::tools
