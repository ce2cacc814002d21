#include "scan/lines/scan_line.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "common/bit_matrix.h"

namespace kelbar::scan {
namespace {

// Parallel lines a luminance sample averages at most.
constexpr int32_t kMaxAcross = 8;

// The nearest pixel index of a coordinate, clamped to the frame (NaN reads pixel 0).
int32_t nearest(float v, int32_t size) {
  if (!(v > 0.0f)) return 0;
  if (v >= static_cast<float>(size - 1)) return size - 1;
  return static_cast<int32_t>(v + 0.5f);
}

// A coordinate clamped to [0, size - 1] (NaN reads 0).
float clampCoordinate(float v, int32_t size) {
  if (!(v > 0.0f)) return 0;
  return std::min(v, static_cast<float>(size - 1));
}

// The interpolation of luminance at (x, y), the frame's edge repeated outside it.
float bilinear(const uint8_t* luminance, int32_t width, int32_t height, float x, float y) {
  x = clampCoordinate(x, width);
  y = clampCoordinate(y, height);
  const int32_t x0 = static_cast<int32_t>(x);
  const int32_t y0 = static_cast<int32_t>(y);
  const int32_t x1 = std::min(x0 + 1, width - 1);
  const int32_t y1 = std::min(y0 + 1, height - 1);
  const float ax = x - static_cast<float>(x0);
  const float ay = y - static_cast<float>(y0);
  const uint8_t* up = luminance + static_cast<size_t>(y0) * width;
  const uint8_t* down = luminance + static_cast<size_t>(y1) * width;
  const float top = up[x0] + ax * (up[x1] - up[x0]);
  const float bottom = down[x0] + ax * (down[x1] - down[x0]);
  return top + ay * (bottom - top);
}

}  // namespace

float luminanceAt(const uint8_t* luminance, int32_t width, int32_t height, float x, float y) {
  return bilinear(luminance, width, height, x, y);
}

LineDirection lineDirection(int32_t index, int32_t count) {
  LineDirection d;
  d.degrees = static_cast<float>(180.0 * index / count);
  if (2 * index == count) {
    d.dx = 0;
    d.dy = 1;
  } else if (index != 0) {
    const double a = kPi<double> * index / count;
    d.dx = static_cast<float>(std::cos(a));
    d.dy = static_cast<float>(std::sin(a));
  }
  d.nx = -d.dy;
  d.ny = d.dx;
  return d;
}

void offsetRange(const LineDirection& d, int32_t width, int32_t height, float* low, float* high) {
  const float corners[4][2] = {{0, 0},
                               {static_cast<float>(width - 1), 0},
                               {0, static_cast<float>(height - 1)},
                               {static_cast<float>(width - 1), static_cast<float>(height - 1)}};
  *low = INFINITY;
  *high = -INFINITY;
  for (const auto& c : corners) {
    const float o = lineOffset(d, {c[0], c[1]});
    *low = std::min(*low, o);
    *high = std::max(*high, o);
  }
}

bool clipToFrame(const LineDirection& d, float offset, int32_t width, int32_t height, float* t0,
                 float* t1) {
  float lo = -INFINITY;
  float hi = INFINITY;
  // One slab per axis: origin + t * step must stay within [0, size - 1].
  auto slab = [&](float origin, float step, int32_t size) {
    const float last = static_cast<float>(size - 1);
    if (step == 0) return origin >= 0 && origin <= last;
    float a = (0 - origin) / step;
    float b = (last - origin) / step;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    return true;
  };
  if (width < 1 || height < 1) return false;
  if (!slab(offset * d.nx, d.dx, width) || !slab(offset * d.ny, d.dy, height)) return false;
  // A line through a corner touches the frame at one point, which rounding can
  // turn into an empty range.
  if (!(lo <= hi + 1e-3f)) return false;
  *t0 = lo;
  *t1 = std::max(lo, hi);
  return true;
}

namespace {

// Whether the points of a line fall on pixel centres along a row or a column:
// whole offset, whole start, whole step, and a direction along an axis. Gives
// the row (or column) and the first pixel, inside the frame.
bool onPixelGrid(const LineDirection& d, float offset, float t0, float step, int32_t count,
                 int32_t width, int32_t height, bool* alongRow, int32_t* line, int32_t* first) {
  if (step != 1 || offset != std::floor(offset) || t0 != std::floor(t0) || count <= 0) return false;
  if (d.dx == 1 && d.dy == 0) {
    *alongRow = true;
    *line = static_cast<int32_t>(offset);
    *first = static_cast<int32_t>(t0);
    return *line >= 0 && *line < height && *first >= 0 && *first + count <= width;
  }
  if (d.dx == 0 && d.dy == 1) {
    *alongRow = false;
    *line = static_cast<int32_t>(-offset);
    *first = static_cast<int32_t>(t0);
    return *line >= 0 && *line < width && *first >= 0 && *first + count <= height;
  }
  return false;
}

// A line in fixed point (1/65536 pixel): its first tap, the step along it and
// the step across it.
struct FixedLine {
  int64_t x, y, sx, sy, ax, ay;
};

// The mean of `lines` taps across the line from (x, y) on, each tap well
// inside the frame.
template <typename Lines>
uint8_t fixedSample(const uint8_t* luminance, int32_t width, int64_t x, int64_t y,
                    const FixedLine& f, Lines lines) {
  int32_t sum = 0;
  for (int32_t k = 0; k < lines; ++k, x += f.ax, y += f.ay) {
    const int32_t fx = static_cast<int32_t>((x >> 8) & 255);
    const int32_t fy = static_cast<int32_t>((y >> 8) & 255);
    const uint8_t* p = luminance + static_cast<size_t>(y >> 16) * width + (x >> 16);
    const int32_t top = p[0] * (256 - fx) + p[1] * fx;
    const int32_t bottom = p[width] * (256 - fx) + p[width + 1] * fx;
    sum += top * (256 - fy) + bottom * fy;
  }
  return static_cast<uint8_t>((sum / lines + (1 << 15)) >> 16);
}

// Each of `count` points, every tap well inside the frame. Whole steps in
// fixed point add up exactly.
template <typename Lines>
void sampleFixed(const uint8_t* luminance, int32_t width, const FixedLine& f, int32_t count,
                 Lines lines, uint8_t* out) {
  int64_t px = f.x, py = f.y;
  for (int32_t i = 0; i < count; ++i, px += f.sx, py += f.sy)
    out[i] = fixedSample(luminance, width, px, py, f, lines);
}

}  // namespace

void sampleMatrix(const int32_t* bits, int32_t width, int32_t height, const LineDirection& d,
                  float offset, float t0, float step, int32_t count, uint8_t* row) {
  const int32_t rowWords = matrixRowWords(width);
  bool alongRow = false;
  int32_t line = 0, first = 0;
  if (onPixelGrid(d, offset, t0, step, count, width, height, &alongRow, &line, &first)) {
    // Rows and columns read the matrix's words straight.
    if (alongRow) {
      const int32_t* words = bits + static_cast<size_t>(line) * rowWords;
      for (int32_t i = 0; i < count; ++i) {
        const int32_t x = first + i;
        row[i] = static_cast<uint8_t>((static_cast<uint32_t>(words[x >> 5]) >> (x & 31)) & 1u);
      }
    } else {
      const int32_t* word = bits + static_cast<size_t>(first) * rowWords + (line >> 5);
      const int32_t bit = line & 31;
      for (int32_t i = 0; i < count; ++i, word += rowWords)
        row[i] = static_cast<uint8_t>((static_cast<uint32_t>(*word) >> bit) & 1u);
    }
    return;
  }
  const FramePoint start = pointOnLine(d, offset, t0);
  const float sx = step * d.dx;
  const float sy = step * d.dy;
  // The points move one way along each axis: where the first and the last lie
  // inside the frame's pixel centres, all do, and none needs clamping.
  const float last = static_cast<float>(count - 1);
  const float xLast = start.x + last * sx, yLast = start.y + last * sy;
  const bool inside = std::min(start.x, xLast) > 0 && std::min(start.y, yLast) > 0 &&
                      std::max(start.x, xLast) < static_cast<float>(width - 1) &&
                      std::max(start.y, yLast) < static_cast<float>(height - 1);
  for (int32_t i = 0; i < count; ++i) {
    // Each point from the start, not by adding steps, so that no error builds up.
    const float fi = static_cast<float>(i);
    const float px = start.x + fi * sx, py = start.y + fi * sy;
    const int32_t x = inside ? static_cast<int32_t>(px + 0.5f) : nearest(px, width);
    const int32_t y = inside ? static_cast<int32_t>(py + 0.5f) : nearest(py, height);
    const uint32_t word = static_cast<uint32_t>(bits[static_cast<size_t>(y) * rowWords + (x >> 5)]);
    row[i] = static_cast<uint8_t>((word >> (x & 31)) & 1u);
  }
}

void sampleLuminance(const uint8_t* luminance, int32_t width, int32_t height,
                     const LineDirection& d, float offset, float t0, float step, int32_t count,
                     int32_t across, uint8_t* out) {
  const int32_t lines = std::clamp(across, 1, kMaxAcross);
  const float first = offset - 0.5f * static_cast<float>(lines - 1);
  if (count <= 0) return;
  bool alongRow = false;
  int32_t line = 0, start = 0;
  if (lines % 2 == 1 &&
      onPixelGrid(d, offset, t0, step, count, width, height, &alongRow, &line, &start)) {
    // Rows and columns: the mean of whole rows (columns) either side, the
    // frame's edge repeated.
    const int32_t extent = alongRow ? height : width;
    const int32_t pitch = alongRow ? 1 : width;
    const uint8_t* taps[kMaxAcross];
    for (int32_t k = 0; k < lines; ++k) {
      const int32_t l = std::clamp(line - lines / 2 + k, 0, extent - 1);
      taps[k] = alongRow ? luminance + static_cast<size_t>(l) * width + start
                         : luminance + static_cast<size_t>(start) * width + l;
    }
    for (int32_t i = 0; i < count; ++i) {
      int32_t sum = 0;
      for (int32_t k = 0; k < lines; ++k) sum += taps[k][static_cast<size_t>(i) * pitch];
      out[i] = static_cast<uint8_t>((sum + lines / 2) / lines);
    }
    return;
  }
  // Where every tap of every point lies well inside the frame, the
  // interpolation needs no clamping and runs in fixed point.
  const FramePoint a = pointOnLine(d, first, t0);
  const FramePoint b = pointOnLine(d, first + static_cast<float>(lines - 1),
                                   t0 + step * static_cast<float>(count - 1));
  const FramePoint c = pointOnLine(d, first + static_cast<float>(lines - 1), t0);
  const FramePoint e = pointOnLine(d, first, t0 + step * static_cast<float>(count - 1));
  const float xLow = std::min({a.x, b.x, c.x, e.x}), xHigh = std::max({a.x, b.x, c.x, e.x});
  const float yLow = std::min({a.y, b.y, c.y, e.y}), yHigh = std::max({a.y, b.y, c.y, e.y});
  // Positions in 1/65536 pixel, so that no error builds up along the line;
  // the weights of a tap are their top eight bits.
  auto fixed = [](float v) { return static_cast<int64_t>(std::llround(v * 65536.0)); };
  const FixedLine f{fixed(a.x),         fixed(a.y),  fixed(step * d.dx),
                    fixed(step * d.dy), fixed(d.nx), fixed(d.ny)};
  // A pixel of margin covers the rounding of the fixed-point steps.
  if (xLow >= 1 && yLow >= 1 && xHigh < static_cast<float>(width - 2) &&
      yHigh < static_cast<float>(height - 2)) {
    // The scanner's lines average three.
    if (lines == 3) {
      sampleFixed(luminance, width, f, count, std::integral_constant<int32_t, 3>(), out);
    } else {
      sampleFixed(luminance, width, f, count, lines, out);
    }
    return;
  }
  // A line that reaches the frame's edge: the points whose taps all lie well
  // inside in fixed point too, the others clamped to the edge.
  const int64_t outer = static_cast<int64_t>(lines - 1);
  const int64_t lowX = std::min<int64_t>(0, outer * f.ax),
                highX = std::max<int64_t>(0, outer * f.ax);
  const int64_t lowY = std::min<int64_t>(0, outer * f.ay),
                highY = std::max<int64_t>(0, outer * f.ay);
  const int64_t one = int64_t{1} << 16;
  const int64_t xLimit = static_cast<int64_t>(width - 2) << 16;
  const int64_t yLimit = static_cast<int64_t>(height - 2) << 16;
  const float scale = 1.0f / static_cast<float>(lines);
  int64_t px = f.x, py = f.y;
  for (int32_t i = 0; i < count; ++i, px += f.sx, py += f.sy) {
    if (px + lowX >= one && py + lowY >= one && px + highX < xLimit && py + highY < yLimit) {
      out[i] = fixedSample(luminance, width, px, py, f, lines);
      continue;
    }
    const float t = t0 + static_cast<float>(i) * step;
    float sum = 0;
    for (int32_t k = 0; k < lines; ++k) {
      const FramePoint p = pointOnLine(d, first + static_cast<float>(k), t);
      sum += bilinear(luminance, width, height, p.x, p.y);
    }
    out[i] = static_cast<uint8_t>(std::min(255.0f, sum * scale + 0.5f));
  }
}

}  // namespace kelbar::scan
