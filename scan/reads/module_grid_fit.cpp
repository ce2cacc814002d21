/*
 * Fits a smooth module grid to the measured edges of a symbol and measures how far the edges lie
 * from it. fitGrid turns each used boundary into one linear equation, sums these into normal
 * equations and solves them. Its model then goes to measureGrid and localResidual, which need the
 * same edges, places and counts, since all three derive a boundary's terms through boundaryAt.
 */
#include "scan/reads/module_grid_fit.h"

#include <algorithm>
#include <cmath>

#include "scan/reads/symbol_layout.h"

namespace kelbar::scan {
namespace {

// Solves the n x n system a x = b (n <= kFit) by elimination with partial
// pivoting; false when it is singular.
bool solve(int n, double a[kFit][kFit], double b[kFit], double x[kFit]) {
  // Works in place: a and b are overwritten, so a caller cannot use them again afterwards.
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) return false;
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

// Even k begins a bar and odd k ends one. With a one-module bar followed by a two-module space,
// the boundary between them gets s = 1 and n = 1. The range check in narrow lets the outermost
// boundaries count the missing neighbour as not narrow.
Boundary boundaryAt(const int32_t* places, int32_t modules, int32_t elements, int32_t k) {
  auto narrow = [&](int32_t element) {
    return element >= 0 && element < elements && places[element + 1] - places[element] == 1;
  };
  return {static_cast<double>(places[k]) / modules - 0.5, k % 2 == 0 ? -1.0 : 1.0,
          static_cast<double>(narrow(k - 1)) - static_cast<double>(narrow(k))};
}

}  // namespace

bool fitGrid(const float* edges, const int32_t* places, int32_t modules, int32_t elements,
             const bool* use, GridModel* model) {
  GridModel m;
  int32_t used = 0;
  float low = INFINITY, high = -INFINITY;
  for (int32_t k = 0; k <= elements; ++k) {
    if (!use[k]) continue;
    ++used;
    low = std::min(low, edges[k]);
    high = std::max(high, edges[k]);
  }
  // At least 21 edges for the seven unknowns, and a positive extent, as the scale divides below.
  if (used < 3 * kFit || !(high > low)) return false;
  m.origin = low;
  m.scale = high - low;
  double n[kFit][kFit] = {};
  double y[kFit] = {};
  for (int32_t k = 0; k <= elements; ++k) {
    if (!use[k]) continue;
    const Boundary p = boundaryAt(places, modules, elements, k);
    const double e = (edges[k] - m.origin) / m.scale;
    // Multiplying out the denominator leaves c * v * e on the left; moved across, it becomes the
    // column -v * e. The order here must match the unpacking of x below.
    const double terms[kFit] = {1, p.v, p.v * p.v * p.v, -p.v * e, p.s, p.s * p.v, p.n};
    for (int i = 0; i < kFit; ++i) {
      for (int j = 0; j < kFit; ++j) n[i][j] += terms[i] * terms[j];
      y[i] += terms[i] * e;
    }
  }
  double x[kFit] = {};
  if (!solve(kFit, n, y, x)) return false;
  m.a = x[0];
  m.b = x[1];
  m.r = x[2];
  m.c = x[3];
  m.d = x[4];
  m.f = x[5];
  m.h = x[6];
  // The denominator 1 + c v is least at one end, v = 1/2 or -1/2, so this keeps it above 0.05 over
  // the whole symbol.
  if (1 - std::fabs(m.c) / 2 <= 0.05) return false;
  for (int32_t k = 0; k <= elements; ++k) {
    if (m.slope(boundaryAt(places, modules, elements, k).v) <= 0) return false;
  }
  *model = m;
  return true;
}

GridFigures measureGrid(const GridModel& m, const float* edges, const int32_t* places,
                        int32_t modules, int32_t elements, const bool* use) {
  GridFigures g;
  g.leastModule = INFINITY;
  for (int32_t k = 0; k <= elements; ++k) {
    const Boundary p = boundaryAt(places, modules, elements, k);
    // v spans the symbol once, so the slope divided by its modules is the local module in samples.
    const double module = m.slope(p.v) / modules;
    g.leastModule = std::min(g.leastModule, static_cast<float>(module));
    g.largestModule = std::max(g.largestModule, static_cast<float>(module));
    g.widening = std::max(g.widening, static_cast<float>(std::fabs(m.widening(p.v)) / module));
    if (!use[k]) continue;
    const double off = std::fabs(edges[k] - m.position(p));
    g.residual = std::max(g.residual, static_cast<float>(off / module));
  }
  return g;
}

float localResidual(const GridModel& m, const float* edges, const int32_t* places, int32_t modules,
                    int32_t elements, const bool* use) {
  float off[kMaxSymbolElements + 1];
  for (int32_t k = 0; k <= elements; ++k) {
    const Boundary b = boundaryAt(places, modules, elements, k);
    off[k] = static_cast<float>((edges[k] - m.position(b)) / (m.slope(b.v) / modules));
  }
  float worst = 0;
  for (int32_t k = 0; k <= elements; ++k) {
    if (!use[k]) continue;
    double n[kFit][kFit] = {}, y[kFit] = {}, x[kFit] = {};  // the line: x[0] + x[1] at
    int32_t count = 0;
    for (int32_t j = std::max(0, k - kLocalEdges); j <= std::min(elements, k + kLocalEdges); ++j) {
      // The edge itself stays out of the line, or its own error would pull the line towards it.
      if (j == k || !use[j]) continue;
      // Places count from edge k, so x[0] is the line's value there. If the neighbours all lie 0.5
      // modules off, an edge 1.5 off scores 1.
      const double at = places[j] - places[k];
      const double terms[2] = {1, at};
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) n[r][c] += terms[r] * terms[c];
        y[r] += terms[r] * off[j];
      }
      ++count;
    }
    // Two points fit a line exactly and prove little; an edge with fewer than three used
    // neighbours adds nothing to the result.
    if (count < 3 || !solve(2, n, y, x)) continue;
    worst = std::max(worst, static_cast<float>(std::fabs(off[k] - x[0])));
  }
  return worst;
}

}  // namespace kelbar::scan
