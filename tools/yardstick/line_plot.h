#pragma once
// Line charts drawn straight into an RGB image, for the yardstick's PNG.
#include <string>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

struct PlotSeries {
  std::string name;
  uint8_t r, g, b;
  bool dashed = false;
  bool markers = true;  // a square at each point
  std::vector<float> x, y;
};

struct PlotPanel {
  std::string title, xLabel, yLabel;
  float xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // values beyond are drawn at the edge
  std::vector<float> xTicks;                     // empty: the first series' x values
  bool legendAtTop = false;                      // else at the bottom left
  std::vector<PlotSeries> series;
};

// Panels side by side, each with axes, grid, ticks, its lines and a legend.
RgbImage drawPanels(const std::vector<PlotPanel>& panels, int32_t panelWidth, int32_t panelHeight);

}  // namespace kelbar::tools
