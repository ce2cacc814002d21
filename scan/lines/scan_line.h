#pragma once
// Scan lines at any angle across a frame: their geometry, the part of each that
// lies inside the frame, and the samples taken along them from the
// block-binarized matrix or from the luminance.
//
// A line of direction d (a unit vector) and normal n = (-d.y, d.x) is the set
// of points offset * n + t * d; its samples lie at t = t0, t0 + step, ...
// Pixel (x, y) is the point (x, y): the frame's pixel centres span
// [0, width - 1] x [0, height - 1]. Direction 0 runs along the rows, left to
// right; a quarter turn runs down the columns.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scan/scanner.h"

namespace kelbar::scan {

struct LineDirection {
  float degrees = 0;  // from the rows towards the columns, 0 <= degrees < 180
  float dx = 1, dy = 0;
  float nx = 0, ny = 1;
};

// Direction `index` of `count` spread evenly over a half turn: index * 180 / count
// degrees. The rows and the columns come out exact.
LineDirection lineDirection(int32_t index, int32_t count);

inline FramePoint pointOnLine(const LineDirection& d, float offset, float t) {
  return {offset * d.nx + t * d.dx, offset * d.ny + t * d.dy};
}

// The line's parameter at a frame point (its projection on the line).
inline float lineParameter(const LineDirection& d, FramePoint p) { return p.x * d.dx + p.y * d.dy; }

// The line's offset at a frame point.
inline float lineOffset(const LineDirection& d, FramePoint p) { return p.x * d.nx + p.y * d.ny; }

// The parameters and offsets of d's lines over the corners of a rectangle.
struct LineSpan {
  float t0, t1, offset0, offset1;
};
inline LineSpan spanOfCorners(const LineDirection& d, const FramePoint (&corners)[4]) {
  LineSpan s{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (const FramePoint& c : corners) {
    s.t0 = std::min(s.t0, lineParameter(d, c));
    s.t1 = std::max(s.t1, lineParameter(d, c));
    s.offset0 = std::min(s.offset0, lineOffset(d, c));
    s.offset1 = std::max(s.offset1, lineOffset(d, c));
  }
  return s;
}

// The range [*low, *high] of the offsets of lines that cross the frame.
void offsetRange(const LineDirection& d, int32_t width, int32_t height, float* low, float* high);

// The parameters [*t0, *t1] of the part of the line inside the frame's pixel
// centres; false when the line misses the frame.
bool clipToFrame(const LineDirection& d, float offset, int32_t width, int32_t height, float* t0,
                 float* t1);

// The pixel nearest each of `count` points from t0 on, a bit of the packed
// matrix each, into row[0 .. count - 1] as 0 (white) or 1 (black). Points off
// the frame read its nearest edge pixel.
void sampleMatrix(const int32_t* bits, int32_t width, int32_t height, const LineDirection& d,
                  float offset, float t0, float step, int32_t count, uint8_t* row);

// Luminance interpolated bilinearly at (x, y), the frame's edge repeated beyond it.
float luminanceAt(const uint8_t* luminance, int32_t width, int32_t height, float x, float y);

// Luminance interpolated bilinearly at each of `count` points from t0 on into
// out[0 .. count - 1], the mean of `across` parallel lines one pixel apart
// centred on this one (bars are long, noise is not: the mean keeps the bars
// and halves the noise at four lines; eight at most). Points off the frame read
// its nearest edge.
void sampleLuminance(const uint8_t* luminance, int32_t width, int32_t height,
                     const LineDirection& d, float offset, float t0, float step, int32_t count,
                     int32_t across, uint8_t* out);

}  // namespace kelbar::scan
