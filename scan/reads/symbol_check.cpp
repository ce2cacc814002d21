#include "scan/reads/symbol_check.h"

#include <algorithm>
#include <cmath>

#include "oned/upc_ean_reader.h"

namespace kelbar::scan {
namespace {

// The largest distance of an edge from the grid, in modules, that a printed
// symbol shows: binarized edges fall on whole samples (half a sample off at
// most), and blur and noise move them a little more.
constexpr float kMaxResidualModules = 0.6f;
constexpr float kMaxResidualSamples = 0.5f;
// Perspective changes the module along a symbol: the corpus's label whose far
// side is 20 % shorter makes it 0.44 times as wide at one end as at the other.
constexpr float kMaxStretch = 3.0f;
// Shares of the evidence a printed symbol gives on its luminance.
constexpr float kMinQuietShare = 0.875f;
constexpr float kMinOrderedShare = 0.85f;
// A fitted boundary is where the luminance lies within this share of the
// bar-to-space contrast around their middle, at all but one boundary. Measured
// on 1 161 reads of the corpus and of test frames: every read of the printed
// digits but 3 % shows at most one such stray boundary, and every read of other
// digits that the module grid let through (a mirrored clean symbol whose
// binarized edges were a pixel off, small and turned symbols) two or more.
constexpr float kEdgeBand = 0.35f;
constexpr int32_t kMaxStrayEdges = 1;

// The most parameters of the grid fit.
constexpr int kFit = 5;

// Solves the n x n system a x = b (n <= kFit) by elimination with partial
// pivoting; false when it is singular.
bool solve(int n, double a[kFit][kFit], double b[kFit], double x[kFit]) {
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-9) return false;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (int c = n - 1; c >= 0; --c) {
    double s = b[c];
    for (int k = c + 1; k < n; ++k) s -= a[c][k] * x[k];
    x[c] = s / a[c][c];
  }
  return true;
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
  }
  // The end guard's centre lies within the end guard.
  const int32_t guardElements = format == kFormatUpcE ? 6 : 3;
  if (right < g.edges[elements - guardElements] || right > g.edges[elements]) return false;

  // The grid a label seen in perspective gives: edge = (a + b u + s (d + e u)) / (1 + c u),
  // u the edge's place in the symbol (0 to 1), s -1 where a bar begins and +1
  // where one ends. Multiplied out, edge = a + b u - c u edge + d s + e s u is
  // linear in the five parameters: least squares.
  double n[kFit][kFit] = {};
  double v[kFit] = {};
  double cumulative = 0;
  double us[kMaxSymbolElements + 1];
  auto terms = [&](int32_t i, double* f) {
    const double s = i % 2 == 0 ? -1.0 : 1.0;
    f[0] = 1;
    f[1] = us[i];
    f[2] = -us[i] * g.edges[i];
    f[3] = s;
    f[4] = s * us[i];
  };
  const int fit = kFit;
  for (int32_t i = 0; i <= elements; ++i) {
    us[i] = cumulative / modules;
    if (i < elements) cumulative += widths[i];
    double f[kFit];
    terms(i, f);
    for (int r = 0; r < fit; ++r) {
      for (int c = 0; c < fit; ++c) n[r][c] += f[r] * f[c];
      v[r] += f[r] * g.edges[i];
    }
  }
  double x[kFit] = {};
  if (!solve(fit, n, v, x)) return false;
  // The module along the symbol is proportional to (b - a c) / (1 + c u)^2.
  const double c = x[2];
  if (1 + c <= 0.05) return false;
  const double slope = x[1] - x[0] * c;
  if (slope <= 0) return false;
  g.stretch = static_cast<float>(1 / ((1 + c) * (1 + c)));
  g.module = static_cast<float>(slope / (1 + c / 2) / (1 + c / 2) / modules);
  double worst = 0;
  for (int32_t i = 0; i <= elements; ++i) {
    const double s = i % 2 == 0 ? -1.0 : 1.0;
    const double fitted = (x[0] + x[1] * us[i] + s * (x[3] + x[4] * us[i])) / (1 + c * us[i]);
    worst = std::max(worst, std::fabs(g.edges[i] - fitted));
    // The boundary itself, without the bars' widening.
    g.fitted[i] = static_cast<float>((x[0] + x[1] * us[i]) / (1 + c * us[i]));
  }
  g.residual = static_cast<float>(worst / g.module);
  *grid = g;
  return true;
}

bool gridFits(const SymbolGrid& grid) {
  const float limit = kMaxResidualModules + kMaxResidualSamples / grid.module;
  return grid.residual <= limit && grid.stretch <= kMaxStretch && grid.stretch >= 1 / kMaxStretch;
}

LuminanceEvidence checkLuminance(const uint8_t* luminance, int32_t count, const SymbolGrid& grid,
                                 bool inverted, float quietModules) {
  LuminanceEvidence e;
  auto at = [&](int32_t i) {
    const int32_t v = luminance[grid.reversed ? count - 1 - i : i];
    return inverted ? 255 - v : v;
  };
  const int32_t begin = grid.edges[0];
  const int32_t end = grid.edges[grid.elements];
  e.failure = "off the line";
  if (end > count || begin < 0) return e;
  // Mean of bars and of spaces over the symbol, and the level between them.
  int64_t sums[2] = {0, 0};
  int64_t counts[2] = {0, 0};
  for (int32_t k = 0; k < grid.elements; ++k) {
    for (int32_t i = grid.edges[k]; i < grid.edges[k + 1]; ++i) {
      sums[k % 2] += at(i);
      ++counts[k % 2];
    }
  }
  if (counts[0] == 0 || counts[1] == 0) return e;
  e.failure = "";
  const float bar = static_cast<float>(sums[0]) / static_cast<float>(counts[0]);
  const float space = static_cast<float>(sums[1]) / static_cast<float>(counts[1]);
  if (bar >= space) {
    e.failure = "bars not darker than their spaces on the luminance";
    return e;
  }
  const float level = (bar + space) / 2;

  // A quiet zone starts a module away from the guard, past the blur of its bar.
  auto quietShare = [&](float from, float to) {
    const int32_t a = std::max(0, static_cast<int32_t>(std::ceil(std::min(from, to))));
    const int32_t b = std::min(count - 1, static_cast<int32_t>(std::floor(std::max(from, to))));
    if (b - a + 1 < 2 * grid.module) return 0.0f;
    int32_t light = 0;
    for (int32_t i = a; i <= b; ++i) light += at(i) > level;
    return static_cast<float>(light) / static_cast<float>(b - a + 1);
  };
  const float m = grid.module;
  e.quietBefore = quietShare(begin - m, begin - quietModules * m);
  e.quietAfter = quietShare(end - 1 + m, end - 1 + quietModules * m);

  // Each inner element against its neighbours, on the mean of its inner samples.
  float means[kMaxSymbolElements];
  for (int32_t k = 0; k < grid.elements; ++k) {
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
  for (int32_t k = 1; k + 1 < grid.elements; ++k) {
    const bool isBar = k % 2 == 0;
    ordered += isBar ? means[k] < std::min(means[k - 1], means[k + 1])
                     : means[k] > std::max(means[k - 1], means[k + 1]);
  }
  e.orderedElements = static_cast<float>(ordered) / static_cast<float>(grid.elements - 2);
  // The luminance at each fitted boundary, between samples: a boundary at x
  // lies half a sample before sample x.
  const float band = kEdgeBand * (space - bar);
  for (int32_t k = 1; k < grid.elements; ++k) {
    const float p = grid.fitted[k] - 0.5f;
    const int32_t i = std::clamp(static_cast<int32_t>(std::floor(p)), 0, count - 2);
    const float f = std::clamp(p - static_cast<float>(i), 0.0f, 1.0f);
    const float v = static_cast<float>(at(i)) + f * static_cast<float>(at(i + 1) - at(i));
    e.strayEdges += std::fabs(v - level) > band;
  }
  if (e.quietBefore < kMinQuietShare || e.quietAfter < kMinQuietShare) {
    e.failure = "no quiet zone on the luminance";
  } else if (e.orderedElements < kMinOrderedShare) {
    e.failure = "bars not darker than their spaces on the luminance";
  } else if (e.strayEdges > kMaxStrayEdges) {
    e.failure = "edges of its digits not on the luminance";
  } else {
    e.holds = true;
  }
  return e;
}

}  // namespace kelbar::scan
