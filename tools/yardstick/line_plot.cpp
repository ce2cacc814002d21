/*
 * Paints line charts side by side in one white RGB image, each panel with its own mapping from
 * values to pixels. Within a panel the grid and ticks go down first, then the axes, then each
 * series with its legend entry, so data stays visible above the grid and a later series covers an
 * earlier one.
 */
#include "tools/yardstick/line_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/yardstick/painter.h"

namespace kelbar::tools {
namespace {

// Whole numbers print without decimals, others with two: 5 gives "5" and 0.25 gives "0.25".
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
    // Margins inside the panel's own strip: with panels 600 wide, the second one's plot area runs
    // from 680 to 1170.
    const float left = static_cast<float>(p * panelWidth + 80);
    const float right = static_cast<float>((p + 1) * panelWidth - 30);
    const float top = 64;
    const float bottom = static_cast<float>(panelHeight - 70);
    auto px = [&](float x) {
      return left + (x - panel.xMin) / (panel.xMax - panel.xMin) * (right - left);
    };
    // Rows grow downwards, so the scaled value is taken off the bottom. Values out of range stay
    // on the edge: on an axis from 0 to 1, 1.5 is held to t = 1 and lands on row 64.
    auto py = [&](float y) {
      const float t = std::clamp((y - panel.yMin) / (panel.yMax - panel.yMin), 0.0f, 1.0f);
      return bottom - t * (bottom - top);
    };

    paint.text(left, 8, panel.title, 3);
    for (int32_t i = 0; i <= 5; ++i) {
      const float yv = panel.yMin + (panel.yMax - panel.yMin) * i / 5;
      paint.line(left, py(yv), right, py(yv), 225, 225, 225, 1);
      paint.text(left - 45, py(yv) - 6, tick(yv));
    }
    // Ticks where they are asked for, else where the measurements are.
    const std::vector<float>& ticks = !panel.xTicks.empty()  ? panel.xTicks
                                      : panel.series.empty() ? panel.xTicks
                                                             : panel.series.front().x;
    for (float xv : ticks) {
      paint.line(px(xv), top, px(xv), bottom, 235, 235, 235, 1);
      paint.text(px(xv) - 12, bottom + 10, tick(xv));
    }
    paint.line(left, bottom, right, bottom, 60, 60, 60, 2);
    paint.line(left, top, left, bottom, 60, 60, 60, 2);
    paint.text((left + right) / 2 - 80, bottom + 38, panel.xLabel);
    paint.text(left - 70, top - 24, panel.yLabel);

    // Entries are 24 pixels apart and the block ends 10 above the axis: three series start at
    // bottom - 82, and the third stands at bottom - 34.
    float legendY = panel.legendAtTop ? top + 10 : bottom - 24.0f * panel.series.size() - 10;
    for (const PlotSeries& s : panel.series) {
      // Writing i + 1 < size keeps an empty series from wrapping the unsigned count. A single
      // point has no segment and shows only as a marker. y needs at least as many values as x.
      for (size_t i = 0; i + 1 < s.x.size(); ++i) {
        paint.line(px(s.x[i]), py(s.y[i]), px(s.x[i + 1]), py(s.y[i + 1]), s.r, s.g, s.b, 3,
                   s.dashed);
      }
      for (size_t i = 0; s.markers && i < s.x.size(); ++i) {
        // fill excludes its end, so -4 to +5 makes a 9 pixel square centred on the point.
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
