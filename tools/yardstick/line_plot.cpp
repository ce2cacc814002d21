#include "tools/yardstick/line_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <stb/stb_easy_font.h>

namespace kelbar::tools {
namespace {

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
    static char buffer[60000];
    std::string copy = s;
    const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
    for (int q = 0; q < quads; ++q) {
      const float* v = reinterpret_cast<const float*>(buffer + q * 64);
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

std::string tick(float v) {
  char text[16];
  std::snprintf(text, sizeof text, v == std::floor(v) ? "%.0f" : "%.2f", v);
  return text;
}

}  // namespace

RgbImage drawPanels(const std::vector<PlotPanel>& panels, int32_t panelWidth, int32_t panelHeight) {
  RgbImage image;
  image.width = panelWidth * static_cast<int32_t>(panels.size());
  image.height = panelHeight;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 255);
  Painter paint(image);
  for (size_t p = 0; p < panels.size(); ++p) {
    const PlotPanel& panel = panels[p];
    const float left = static_cast<float>(p * panelWidth + 80);
    const float right = static_cast<float>((p + 1) * panelWidth - 30);
    const float top = 64;
    const float bottom = static_cast<float>(panelHeight - 70);
    auto px = [&](float x) {
      return left + (x - panel.xMin) / (panel.xMax - panel.xMin) * (right - left);
    };
    auto py = [&](float y) {
      return bottom - (y - panel.yMin) / (panel.yMax - panel.yMin) * (bottom - top);
    };

    paint.text(left, 8, panel.title, 3);
    for (int32_t i = 0; i <= 5; ++i) {
      const float yv = panel.yMin + (panel.yMax - panel.yMin) * i / 5;
      paint.line(left, py(yv), right, py(yv), 225, 225, 225, 1);
      paint.text(left - 45, py(yv) - 6, tick(yv));
    }
    // Ticks where the measurements are.
    for (float xv : panel.series.empty() ? std::vector<float>{} : panel.series.front().x) {
      paint.line(px(xv), top, px(xv), bottom, 235, 235, 235, 1);
      paint.text(px(xv) - 12, bottom + 10, tick(xv));
    }
    paint.line(left, bottom, right, bottom, 60, 60, 60, 2);
    paint.line(left, top, left, bottom, 60, 60, 60, 2);
    paint.text((left + right) / 2 - 80, bottom + 38, panel.xLabel);
    paint.text(left - 70, top - 24, panel.yLabel);

    float legendY = bottom - 24.0f * panel.series.size() - 10;
    for (const PlotSeries& s : panel.series) {
      for (size_t i = 0; i + 1 < s.x.size(); ++i) {
        paint.line(px(s.x[i]), py(s.y[i]), px(s.x[i + 1]), py(s.y[i + 1]), s.r, s.g, s.b, 3,
                   s.dashed);
      }
      for (size_t i = 0; i < s.x.size(); ++i) {
        paint.fill(static_cast<int32_t>(px(s.x[i])) - 4, static_cast<int32_t>(py(s.y[i])) - 4,
                   static_cast<int32_t>(px(s.x[i])) + 5, static_cast<int32_t>(py(s.y[i])) + 5, s.r,
                   s.g, s.b);
      }
      paint.line(left + 15, legendY + 6, left + 55, legendY + 6, s.r, s.g, s.b, 3, s.dashed);
      paint.text(left + 62, legendY, s.name);
      legendY += 24;
    }
  }
  return image;
}

}  // namespace kelbar::tools
