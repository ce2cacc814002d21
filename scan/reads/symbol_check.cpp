#include "scan/reads/symbol_check.h"

#include <algorithm>
#include <cmath>

#include "oned/upc_ean_reader.h"
#include "scan/reads/module_grid_fit.h"

namespace kelbar::scan {
namespace {

// The largest distance of a binarized edge from the grid, in local modules,
// that a printed symbol shows: binarized edges fall on whole samples (half a
// sample off at most), and blur and noise move them a little more.
constexpr float kMaxResidualModules = 0.6f;
constexpr float kMaxResidualSamples = 0.5f;
// Perspective changes the module along a symbol: the corpus's label whose far
// side is 20 % shorter makes it 0.44 times as wide at one end as at the other;
// a label round a bottle narrows it towards both ends.
constexpr float kMaxStretch = 3.0f;
// Bars wider or narrower than nominal, in modules: ink spread and exposure
// (up to about half a module), and on the binarized row a threshold off the
// middle besides. The row decoder reads no more than about that much.
constexpr float kMaxWidening = 0.75f;
// Shares of the evidence a printed symbol gives on its luminance.
constexpr float kMinQuietShare = 0.875f;
constexpr float kMinOrderedShare = 0.85f;
// Edges measured on the luminance lie this close to their grid, in local
// modules; at most this many of them may be missing. Measured on 2 352 reads
// (every effort's lines, unconfirmed) of the corpus and of frames made with ink
// spread, labels round cylinders, perspective, small soft symbols and JPEG:
// the best line of 1 405 of the 1 409 symbols lies within 0.35, every line of
// other digits with quiet zones and ordered bars at 0.45 or more, but for the
// half of a longer symbol that its bars share (turned down as its part).
constexpr float kMaxEdgeResidual = 0.35f;
constexpr int32_t kMaxMissingEdges = 1;
// A grid that bends locally (a crumpled label, a fold) leaves edges this far
// from the smooth grid while each lies this close to the line through its
// neighbours (kLocalEdges on either side), in local modules.
constexpr float kMaxBentResidual = 0.8f;
constexpr float kMaxLocalResidual = 0.3f;
// An edge between two elements whose levels differ by less than this share of
// the bar-to-space contrast is not there: modules of a pixel and a half and
// blur leave the elements of one module little more.
constexpr float kMinEdgeContrast = 0.12f;

// Whether every binarized edge lies near the smooth grid.
bool nearSmoothGrid(const SymbolGrid& grid) {
  return grid.residual <= kMaxResidualModules + kMaxResidualSamples / grid.leastModule;
}

// Whether edges `residual` local modules from the smooth grid lie on a grid a
// printed symbol gives: within `smooth` of it, or on one that bends locally,
// each edge near the line through its neighbours; `slack` is the measuring
// error on top of each limit.
bool onPrintedGrid(float residual, float localResidual, float smooth, float slack) {
  return residual <= smooth + slack ||
         (residual <= kMaxBentResidual + slack && localResidual <= kMaxLocalResidual + slack);
}

}  // namespace

bool fitModuleGrid(const uint8_t* row, int32_t count, int32_t format, const std::string& digits,
                   int32_t leftX, int32_t rightX, SymbolGrid* grid) {
  int32_t widths[kMaxSymbolElements];
  const int32_t elements = symbolElementWidths(format, digits, widths);
  const int32_t modules = symbolModules(format);
  if (elements == 0 || count < 2) return false;
  SymbolGrid g;
  g.reversed = leftX > rightX;
  g.elements = elements;
  g.modules = modules;
  // In reading order, positions between samples mirror to count - x.
  const int32_t left = g.reversed ? count - leftX : leftX;
  const int32_t right = g.reversed ? count - rightX : rightX;
  auto at = [&](int32_t i) { return row[g.reversed ? count - 1 - i : i] != 0; };
  if (left < 0 || right > count || right <= left) return false;

  // The start guard's first bar, 1.5 modules before its centre.
  const float module = static_cast<float>(right - left) / guardCentreSpan(format);
  const float expected = static_cast<float>(left) - 1.5f * module;
  int32_t start = -1;
  for (int32_t b = std::max(0, static_cast<int32_t>(expected - module) - 1); b <= left && b < count;
       ++b) {
    const bool opens = at(b) && (b == 0 || !at(b - 1));
    if (opens && (start < 0 || std::fabs(b - expected) < std::fabs(start - expected))) start = b;
  }
  if (start < 0) return false;
  // The elements, alternately bar and space, one run of the row each.
  int32_t pos = start;
  g.edges[0] = start;
  for (int32_t k = 0; k < elements; ++k) {
    const bool bar = k % 2 == 0;
    if (pos >= count || at(pos) != bar) return false;
    while (pos < count && at(pos) == bar) ++pos;
    g.edges[k + 1] = pos;
    g.places[k + 1] = g.places[k] + widths[k];
  }
  // The end guard's centre lies within the end guard.
  const int32_t guardElements = format == kFormatUpcE ? 6 : 3;
  if (right < g.edges[elements - guardElements] || right > g.edges[elements]) return false;

  float edges[kMaxSymbolElements + 1];
  bool use[kMaxSymbolElements + 1];
  for (int32_t k = 0; k <= elements; ++k) {
    edges[k] = static_cast<float>(g.edges[k]);
    use[k] = true;
  }
  GridModel m;
  if (!fitGrid(edges, g.places, modules, elements, use, &m)) return false;
  const GridFigures f = measureGrid(m, edges, g.places, modules, elements, use);
  g.module = static_cast<float>(m.scale * m.b / modules);
  g.startModule = static_cast<float>(m.slope(-0.5) / modules);
  g.endModule = static_cast<float>(m.slope(0.5) / modules);
  g.leastModule = f.leastModule;
  g.stretch = f.largestModule / f.leastModule;
  g.residual = f.residual;
  g.widening = f.widening;
  // Only a grid off the smooth one by more than that allows may still bend locally.
  if (!nearSmoothGrid(g))
    g.localResidual = localResidual(m, edges, g.places, modules, elements, use);
  *grid = g;
  return true;
}

bool gridFits(const SymbolGrid& grid) {
  const float samples = kMaxResidualSamples / grid.leastModule;
  return onPrintedGrid(grid.residual, grid.localResidual, kMaxResidualModules, samples) &&
         grid.stretch <= kMaxStretch && grid.widening <= kMaxWidening;
}

namespace {

// The luminance of a check as a read sees it: in reading order, bars dark.
struct ReadLuminance {
  const uint8_t* luminance;
  int32_t count;
  bool reversed, inverted;
  int32_t operator()(int32_t i) const {
    const int32_t v = luminance[reversed ? count - 1 - i : i];
    return inverted ? 255 - v : v;
  }
};

// The quiet zones of checkLuminance, into e (quietZones left false), and the
// mean levels of the bars and the spaces; false where the line cannot hold the
// symbol or its bars are not darker.
bool measureQuietZones(const ReadLuminance& at, const SymbolGrid& grid, float quietModules,
                       bool frameBefore, bool frameAfter, LuminanceEvidence& e, float* barLevel,
                       float* spaceLevel) {
  const int32_t count = at.count;
  const int32_t elements = grid.elements;
  const int32_t begin = grid.edges[0];
  const int32_t end = grid.edges[elements];
  e.failure = "off the line";
  if (end > count || begin < 0 || elements < 3) return false;
  // Mean of bars and of spaces over the symbol, and the level between them.
  int64_t sums[2] = {0, 0};
  int64_t counts[2] = {0, 0};
  for (int32_t k = 0; k < elements; ++k) {
    for (int32_t i = grid.edges[k]; i < grid.edges[k + 1]; ++i) {
      sums[k % 2] += at(i);
      ++counts[k % 2];
    }
  }
  if (counts[0] == 0 || counts[1] == 0) return false;
  e.failure = "";
  const float bar = static_cast<float>(sums[0]) / static_cast<float>(counts[0]);
  const float space = static_cast<float>(sums[1]) / static_cast<float>(counts[1]);
  if (bar >= space) {
    e.failure = "bars not darker than their spaces on the luminance";
    return false;
  }
  const float level = (bar + space) / 2;

  // A quiet zone starts a module away from the guard, past the blur of its
  // bar; modules of the grid where it meets the quiet zone. Where the frame's
  // edge cuts it off, a long symbol (no longer one holds it) needs only what
  // shows of it light, a short one still two modules of it.
  const bool cutBefore = grid.reversed ? frameAfter : frameBefore;
  const bool cutAfter = grid.reversed ? frameBefore : frameAfter;
  const bool longSymbol = grid.modules == symbolModules(kFormatEan13);
  auto quietShare = [&](float from, float to, float module, bool cut) {
    const int32_t a = std::max(0, static_cast<int32_t>(std::ceil(std::min(from, to))));
    const int32_t b = std::min(count - 1, static_cast<int32_t>(std::floor(std::max(from, to))));
    if (b - a + 1 < 2 * module && !(cut && longSymbol)) return 0.0f;
    if (b < a) return 1.0f;
    int32_t light = 0;
    for (int32_t i = a; i <= b; ++i) light += at(i) > level;
    return static_cast<float>(light) / static_cast<float>(b - a + 1);
  };
  const float m0 = grid.startModule, m1 = grid.endModule;
  const float quietBegin = begin - quietModules * m0, quietEnd = end - 1 + quietModules * m1;
  e.quietBefore = quietShare(begin - m0, quietBegin, m0, cutBefore && quietBegin < 0);
  e.quietAfter = quietShare(end - 1 + m1, quietEnd, m1, cutAfter && quietEnd > count - 1);
  *barLevel = bar;
  *spaceLevel = space;
  return true;
}

bool quietEnough(const LuminanceEvidence& e) {
  return e.quietBefore >= kMinQuietShare && e.quietAfter >= kMinQuietShare;
}

}  // namespace

LuminanceEvidence checkQuietZones(const uint8_t* luminance, int32_t count, const SymbolGrid& grid,
                                  bool inverted, float quietModules, bool frameBefore,
                                  bool frameAfter) {
  LuminanceEvidence e;
  float bar = 0, space = 0;
  if (measureQuietZones({luminance, count, grid.reversed, inverted}, grid, quietModules,
                        frameBefore, frameAfter, e, &bar, &space)) {
    e.quietZones = quietEnough(e);
  }
  return e;
}

LuminanceEvidence checkLuminance(const uint8_t* luminance, int32_t count, const SymbolGrid& grid,
                                 bool inverted, float quietModules, bool frameBefore,
                                 bool frameAfter) {
  LuminanceEvidence e;
  const ReadLuminance at{luminance, count, grid.reversed, inverted};
  float bar = 0, space = 0;
  if (!measureQuietZones(at, grid, quietModules, frameBefore, frameAfter, e, &bar, &space))
    return e;
  const int32_t elements = grid.elements;
  const float m0 = grid.startModule, m1 = grid.endModule;

  // Each inner element against its neighbours, on the mean of its inner samples.
  float means[kMaxSymbolElements];
  for (int32_t k = 0; k < elements; ++k) {
    int32_t a = grid.edges[k];
    int32_t b = grid.edges[k + 1];
    if (b - a >= 3) {
      ++a;
      --b;
    }
    int64_t s = 0;
    for (int32_t i = a; i < b; ++i) s += at(i);
    means[k] = static_cast<float>(s) / static_cast<float>(std::max(1, b - a));
  }
  int32_t ordered = 0;
  for (int32_t k = 1; k + 1 < elements; ++k) {
    const bool isBar = k % 2 == 0;
    ordered += isBar ? means[k] < std::min(means[k - 1], means[k + 1])
                     : means[k] > std::max(means[k - 1], means[k + 1]);
  }
  e.orderedElements = static_cast<float>(ordered) / static_cast<float>(elements - 2);

  // Each edge on the luminance: where it crosses the level halfway between
  // the darkest sample of the bar and the lightest of the space beside it,
  // between the two elements' middles, nearest the binarized edge. The levels
  // are each element's own: a narrow space between wide bars comes out less
  // light under blur, and the light falls unevenly over a symbol.
  auto extreme = [&](int32_t from, int32_t to, bool dark) {
    from = std::clamp(from, 0, count - 1);
    to = std::clamp(to, from + 1, count);
    int32_t v = at(from);
    for (int32_t i = from + 1; i < to; ++i) v = dark ? std::min(v, at(i)) : std::max(v, at(i));
    return v;
  };
  float measured[kMaxSymbolElements + 1];
  bool found[kMaxSymbolElements + 1];
  const float minContrast = kMinEdgeContrast * (space - bar);
  for (int32_t k = 0; k <= elements; ++k) {
    // Element k - 1 before the edge, element k after it; the quiet zones
    // outside the symbol, over a module.
    const int32_t edge = grid.edges[k];
    const int32_t before =
        k == 0 ? edge - std::max(2, static_cast<int32_t>(std::ceil(m0))) : grid.edges[k - 1];
    const int32_t after =
        k == elements ? edge + std::max(2, static_cast<int32_t>(std::ceil(m1))) : grid.edges[k + 1];
    const bool barAfter = k % 2 == 0 && k < elements;
    const int32_t first = extreme(before, edge, !barAfter);
    const int32_t second = extreme(edge, after, barAfter);
    found[k] = false;
    measured[k] = static_cast<float>(edge);
    if (std::abs(first - second) < minContrast) continue;
    const float middle = 0.5f * static_cast<float>(first + second);
    const int32_t from = std::max(0, (before + edge) / 2);
    const int32_t to = std::min(count - 1, (edge + after + 1) / 2);
    float best = INFINITY;
    for (int32_t i = from; i < to; ++i) {
      const float v0 = static_cast<float>(at(i)), v1 = static_cast<float>(at(i + 1));
      const bool crosses = barAfter ? v0 >= middle && v1 < middle : v0 <= middle && v1 > middle;
      if (!crosses) continue;
      // Sample i covers the boundary coordinates [i, i + 1): its middle is at i + 0.5.
      const float p = static_cast<float>(i) + 0.5f + (v0 - middle) / (v0 - v1);
      if (std::fabs(p - edge) < std::fabs(best - edge)) best = p;
    }
    if (best == INFINITY) continue;
    found[k] = true;
    measured[k] = best;
  }
  for (int32_t k = 0; k <= elements; ++k) e.missingEdges += !found[k];
  GridModel m;
  if (e.missingEdges <= kMaxMissingEdges &&
      fitGrid(measured, grid.places, grid.modules, elements, found, &m)) {
    const GridFigures f = measureGrid(m, measured, grid.places, grid.modules, elements, found);
    e.edgeResidual = f.widening <= kMaxWidening && f.largestModule <= kMaxStretch * f.leastModule
                         ? f.residual
                         : INFINITY;
    e.localResidual = localResidual(m, measured, grid.places, grid.modules, elements, found);
  } else {
    e.edgeResidual = INFINITY;
  }
  e.quietZones = quietEnough(e);
  if (!e.quietZones) {
    e.failure = "no quiet zone on the luminance";
  } else if (e.orderedElements < kMinOrderedShare) {
    e.failure = "bars not darker than their spaces on the luminance";
  } else if (!onPrintedGrid(e.edgeResidual, e.localResidual, kMaxEdgeResidual, 0.0f)) {
    e.failure = "edges of its digits not on the luminance";
  } else {
    e.holds = true;
  }
  return e;
}

}  // namespace kelbar::scan
