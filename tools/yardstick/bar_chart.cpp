/*
 * Lays out grouped horizontal bars in a white RGB image, and joins finished images into one tall
 * picture. drawBarChart sizes and fills the image before painting, because Painter writes straight
 * into its pixels; bars go over the grid lines and the axes over both. stackImages measures all
 * its inputs before it allocates, then copies them row by row, leaving white to the right of
 * narrower ones.
 */
#include "tools/yardstick/bar_chart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/yardstick/painter.h"

namespace kelbar::tools {

RgbImage drawBarChart(const BarChart& chart, int32_t width) {
  constexpr int32_t kBar = 7, kGap = 8, kTop = 70, kLeft = 220, kRight = 40, kBottom = 60;
  // Each category takes one bar height per series plus a gap: two series give 7 * 2 + 8 = 22
  // pixels, so three categories make an image 70 + 66 + 60 = 196 high.
  const int32_t group = kBar * static_cast<int32_t>(chart.series.size()) + kGap;
  RgbImage image;
  image.width = width;
  image.height = kTop + group * static_cast<int32_t>(chart.categories.size()) + kBottom;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 255);
  Painter paint(image);
  const float left = kLeft, right = static_cast<float>(width - kRight);
  const float bottom = static_cast<float>(image.height - kBottom);
  auto px = [&](float v) { return left + std::clamp(v / chart.xMax, 0.0f, 1.0f) * (right - left); };

  paint.text(left, 8, chart.title, 3);
  for (int32_t i = 0; i <= 5; ++i) {
    const float v = chart.xMax * i / 5;
    paint.line(px(v), kTop - 4, px(v), bottom, 225, 225, 225, 1);
    char tick[16];
    std::snprintf(tick, sizeof tick, "%.0f", v);
    paint.text(px(v) - 8, bottom + 8, tick);
  }
  for (size_t c = 0; c < chart.categories.size(); ++c) {
    const int32_t y0 = kTop + group * static_cast<int32_t>(c);
    paint.text(10, static_cast<float>(y0 + group / 2 - 9), chart.categories[c]);
    for (size_t s = 0; s < chart.series.size(); ++s) {
      const BarSeries& series = chart.series[s];
      const int32_t y = y0 + kBar * static_cast<int32_t>(s);
      // A series with fewer values than there are categories counts as zero here, and px(0) is the
      // left edge, so no bar appears.
      const float v = c < series.values.size() ? series.values[c] : 0;
      // fill leaves out its end row, so a bar inks 6 of its 7 rows and the last keeps it apart
      // from the next.
      paint.fill(kLeft, y, static_cast<int32_t>(px(v)), y + kBar - 1, series.r, series.g, series.b);
    }
  }
  paint.line(left, kTop - 4, left, bottom, 60, 60, 60, 2);
  paint.line(left, bottom, right, bottom, 60, 60, 60, 2);
  paint.text((left + right) / 2 - 80, bottom + 32, chart.xLabel);
  // The legend, across the top.
  float x = left;
  for (const BarSeries& s : chart.series) {
    paint.fill(static_cast<int32_t>(x), 44, static_cast<int32_t>(x) + 30, 54, s.r, s.g, s.b);
    x += 40 + static_cast<float>(paint.text(x + 38, 40, s.name)) + 30;
  }
  return image;
}

RgbImage stackImages(const std::vector<RgbImage>& images) {
  RgbImage out;
  for (const RgbImage& i : images) {
    out.width = std::max(out.width, i.width);
    out.height += i.height;
  }
  out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, 255);
  int32_t top = 0;
  for (const RgbImage& i : images) {
    for (int32_t y = 0; y < i.height; ++y) {
      std::memcpy(&out.pixels[(static_cast<size_t>(top + y) * out.width) * 3],
                  &i.pixels[static_cast<size_t>(y) * i.width * 3],
                  static_cast<size_t>(i.width) * 3);
    }
    top += i.height;
  }
  return out;
}

}  // namespace kelbar::tools
