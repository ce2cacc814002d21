#pragma once
// Horizontal bar charts (one group of bars per category) for the yardstick's
// PNG, and charts stacked one above the other.
#include <string>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

struct BarSeries {
  std::string name;
  uint8_t r, g, b;
  std::vector<float> values;  // one per category
};

struct BarChart {
  std::string title, xLabel;
  std::vector<std::string> categories;
  float xMax = 100;
  std::vector<BarSeries> series;
};

// The chart `width` pixels wide; its height follows from the categories.
RgbImage drawBarChart(const BarChart& chart, int32_t width);

// The images one above the other, left-aligned on white.
RgbImage stackImages(const std::vector<RgbImage>& images);

}  // namespace kelbar::tools
