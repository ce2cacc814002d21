#pragma once
// The corpus's drawing surface: a sheet turned and placed in the frame, and
// anti-aliased strokes and rectangles blended into a grey frame.
#include <cstdint>
#include <random>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// A sheet turned and placed in the frame: page point (u, v) is frame point
// (cx + u cos - v sin, cy + u sin + v cos).
struct Page {
  float cos = 1, sin = 0, cx = 0, cy = 0;
  void toFrame(float u, float v, float* x, float* y) const {
    *x = cx + u * cos - v * sin;
    *y = cy + u * sin + v * cos;
  }
  void toPage(float x, float y, float* u, float* v) const {
    x -= cx;
    y -= cy;
    *u = x * cos + y * sin;
    *v = -x * sin + y * cos;
  }
};

Page turnedPage(float degrees, float cx, float cy);

// A page over the whole frame, nearly level or (now and then) at any angle.
Page framePage(const GreyImage& image, std::mt19937& r);

// Half the frame's diagonal: a page of that half-size around the centre covers it.
float halfDiagonal(const GreyImage& image);

// Anti-aliased strokes and rectangles, blended into a grey frame.
class Canvas {
 public:
  explicit Canvas(GreyImage& image) : image_(image) {}

  // A straight stroke with round ends, `thickness` pixels wide.
  void stroke(float x0, float y0, float x1, float y1, float thickness, float ink);

  // The page rectangle [u0, u1] x [v0, v1], at `opacity`.
  void fill(const Page& page, float u0, float v0, float u1, float v1, float ink, float opacity = 1);

  bool near(float x, float y, float margin) const {
    return x > -margin && y > -margin && x < image_.width + margin && y < image_.height + margin;
  }

 private:
  void blend(int32_t x, int32_t y, float cover, float ink);

  GreyImage& image_;
};

}  // namespace kelbar::tools
