#include "scan/qr/qr_cells.h"

#include <algorithm>
#include <cmath>

#include "scan/qr/qr_geometry.h"

namespace kelbar::scan {
namespace {

// A symbol and its quiet zone reach this many modules beyond its finder centres.
constexpr float kQrReach = 3.5f + 4;

// Whether a point lies inside a convex quadrilateral, its corners in order.
bool inside(const FramePoint quad[4], float x, float y) {
  int32_t sides = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const FramePoint a = quad[k], b = quad[(k + 1) % 4];
    sides += (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) > 0 ? 1 : -1;
  }
  return sides == 4 || sides == -4;
}

// The index of the cell of `size` pixels a coordinate falls in, clamped to
// 0 .. count - 1 before it becomes an integer: a symbol may lie partly off the frame.
int32_t cellOf(float v, int32_t size, int32_t count) {
  return static_cast<int32_t>(
      std::clamp(v / static_cast<float>(size), 0.0f, static_cast<float>(count - 1)));
}

}  // namespace

void clearQrSymbolCells(const std::vector<QrRead>& symbols, BarMap& map) {
  for (const QrRead& q : symbols) {
    const QrGeometry& g = q.geometry;
    FramePoint quad[4];
    qrSquareCorners(g.topLeft, g.topRight, g.bottomLeft, g.dimension, kQrReach, quad);
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const FramePoint& p : quad) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    if (!(left <= right && top <= bottom)) continue;
    for (int32_t level = 0; level < BarMap::kLevels; ++level) {
      const int32_t w = BarMap::kCellWidth << level, h = BarMap::kCellHeight << level;
      const int32_t columns = map.columns(level), rows = map.rows(level);
      if (columns < 1 || rows < 1) continue;
      for (int32_t r = cellOf(top, h, rows); r <= cellOf(bottom, h, rows); ++r) {
        for (int32_t c = cellOf(left, w, columns); c <= cellOf(right, w, columns); ++c) {
          const float x0 = static_cast<float>(c * w), y0 = static_cast<float>(r * h);
          const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
          if (inside(quad, x0, y0) && inside(quad, x1, y0) && inside(quad, x0, y1) &&
              inside(quad, x1, y1))
            map.clearBars(level, c, r);
        }
      }
    }
  }
}

}  // namespace kelbar::scan
