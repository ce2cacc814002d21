/*
 * Draws the corpus results as one image, line panels stacked with a bar chart. ratePanel groups
 * the frames of one class by degradation level, and readRates makes each level a point; timePanel
 * plots sorted time ratios, and classChart compares readers class by class. drawYardstickPlot
 * draws the panels first because the chart takes its width from them.
 */
#include "tools/yardstick/plots.h"

#include <algorithm>
#include <map>
#include <vector>

#include "tools/yardstick/bar_chart.h"
#include "tools/yardstick/line_plot.h"

namespace kelbar::tools {
namespace {

PlotSeries readRates(const std::map<float, std::vector<const CorpusFrame*>>& levels, Reader reader,
                     const char* name, uint8_t r, uint8_t g, uint8_t b, bool dashed) {
  PlotSeries s{name, r, g, b, dashed, true, {}, {}};
  // The map is ordered by level, so the points run from left to right.
  for (const auto& [level, frames] : levels) {
    const Count c = count(frames, reader);
    s.x.push_back(level);
    // A level without symbols is drawn at 0 to avoid dividing by zero. The float factor comes
    // first, so 3 reads of 4 symbols give 75 and not an integer quotient.
    s.y.push_back(c.symbols ? 100.0f * c.reads / c.symbols : 0);
  }
  return s;
}

PlotPanel ratePanel(const Classes& classes, const char* group, const char* title,
                    const char* xLabel) {
  std::map<float, std::vector<const CorpusFrame*>> levels;
  // at() throws for a missing class, so it is looked up first. Without frames the series stay
  // empty and the x axis falls back to 1.
  if (classes.frames.count(group)) {
    for (const CorpusFrame* f : classes.frames.at(group)) levels[f->label.level].push_back(f);
  }
  PlotPanel p;
  p.title = title;
  p.xLabel = xLabel;
  p.yLabel = "symbols read, %";
  p.xMax = levels.empty() ? 1 : levels.rbegin()->first;
  p.yMax = 100;
  p.series = {readRates(levels, kDefault, "kelbar-scan", 210, 40, 40, false),
              readRates(levels, kThorough, "kelbar-scan --thorough", 240, 150, 30, false),
              readRates(levels, kZbar, "ZBar", 40, 90, 210, true)};
  return p;
}

// Each effort's per-frame time ratios, sorted, against the share of frames.
PlotPanel timePanel(const Classes& classes) {
  PlotPanel p;
  p.title = "Time against ZBar's";
  p.xLabel = "share of frames, %";
  p.yLabel = "ours / ZBar's, per frame (above 1 drawn at 1)";
  p.xMax = 100;
  p.yMax = 1;
  p.xTicks = {0, 25, 50, 75, 100};
  p.legendAtTop = true;
  auto curve = [&](Reader reader, const char* name, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<double> v = ratios(classes.all, reader);
    // Sorting turns the ratios into a distribution: the height at 50 % is about the median, and
    // the right end shows the slowest frames.
    std::sort(v.begin(), v.end());
    PlotSeries s{name, r, g, b, false, false, {}, {}};
    for (size_t i = 0; i < v.size(); ++i) {
      // Each frame sits in the middle of its share: four frames fall at 12.5, 37.5, 62.5 and 87.5
      // %.
      s.x.push_back(100.0f * (i + 0.5f) / v.size());
      s.y.push_back(static_cast<float>(v[i]));
    }
    return s;
  };
  auto goal = [](float y, const char* name, uint8_t r, uint8_t g, uint8_t b) {
    // Two points of equal height make a level line over the full width; callers give it the colour
    // of the effort it belongs to.
    return PlotSeries{name, r, g, b, true, false, {0, 100}, {y, y}};
  };
  p.series = {curve(kFast, "--fast", 120, 120, 120), curve(kDefault, "default", 210, 40, 40),
              curve(kThorough, "--thorough", 240, 150, 30),
              goal(kDefaultGoal, "goal, default", 210, 40, 40),
              goal(kThoroughGoal, "goal, --thorough", 240, 150, 30)};
  return p;
}

BarChart classChart(const Classes& classes) {
  BarChart chart;
  chart.title = "Symbols read by class";
  chart.xLabel = "symbols read, %";
  chart.series = {{"ZBar", 40, 90, 210, {}},
                  {"kelbar-scan", 210, 40, 40, {}},
                  {"kelbar-scan --thorough", 240, 150, 30, {}}};
  // Must follow the order of chart.series above, since index k picks both the reader and the
  // series its value goes to.
  const Reader readers[3] = {kZbar, kDefault, kThorough};
  for (const std::string& name : classes.names) {
    const std::vector<const CorpusFrame*>& frames = classes.frames.at(name);
    // Skipping before the name is pushed keeps categories and values the same length, and the
    // division below relies on it.
    if (isEmptyClass(frames)) continue;
    chart.categories.push_back(name);
    for (int k = 0; k < 3; ++k) {
      const Count c = count(frames, readers[k]);
      chart.series[static_cast<size_t>(k)].values.push_back(100.0f * c.reads / c.symbols);
    }
  }
  return chart;
}

}  // namespace

RgbImage drawYardstickPlot(const Classes& classes) {
  const RgbImage top =
      drawPanels({ratePanel(classes, "blur", "Reads against blur", "Gaussian blur sigma, modules"),
                  ratePanel(classes, "noise", "Reads against noise", "noise sigma, grey levels"),
                  timePanel(classes)},
                 560, 400);
  return stackImages({top, drawBarChart(classChart(classes), top.width)});
}

}  // namespace kelbar::tools
