#pragma once
// Filled boxes, thick lines and stb_easy_font text drawn straight into an RGB
// image: what the yardstick's charts are made of.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <stb/stb_easy_font.h>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

class Painter {
 public:
  explicit Painter(RgbImage& image) : image_(image) {}

  void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int32_t y = std::max(0, y0); y < std::min(image_.height, y1); ++y) {
      for (int32_t x = std::max(0, x0); x < std::min(image_.width, x1); ++x) {
        uint8_t* p = &image_.pixels[(static_cast<size_t>(y) * image_.width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
  }

  void line(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b,
            int32_t thickness, bool dashed = false) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int32_t steps = std::max(1, static_cast<int32_t>(length * 2));
    for (int32_t s = 0; s <= steps; ++s) {
      if (dashed && (s / 16) % 2 == 1) continue;
      const float t = static_cast<float>(s) / steps;
      const int32_t x = static_cast<int32_t>(x0 + (x1 - x0) * t);
      const int32_t y = static_cast<int32_t>(y0 + (y1 - y0) * t);
      fill(x - thickness / 2, y - thickness / 2, x - thickness / 2 + thickness,
           y - thickness / 2 + thickness, r, g, b);
    }
  }

  // Text from stb_easy_font's quads, scaled up; returns the width drawn.
  int32_t text(float x, float y, const std::string& s, int32_t scale = 2) {
    std::vector<char> buffer(60000);
    std::string copy = s;
    const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(),
                                          static_cast<int>(buffer.size()));
    for (int q = 0; q < quads; ++q) {
      const float* v = reinterpret_cast<const float*>(buffer.data() + q * 64);
      // Vertices are 16 bytes apart: x, y, z, colour; corners 0 and 2 span the quad.
      const float qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9];
      fill(static_cast<int32_t>(x + qx0 * scale), static_cast<int32_t>(y + qy0 * scale),
           static_cast<int32_t>(x + qx1 * scale), static_cast<int32_t>(y + qy1 * scale), 20, 20,
           20);
    }
    return stb_easy_font_width(copy.data()) * scale;
  }

 private:
  RgbImage& image_;
};

}  // namespace kelbar::tools
