#pragma once
// The smooth module grid of a 1D symbol: where a label flat, in perspective or
// round a curved surface, with its bars printed wider or narrower, puts each
// element boundary the digits imply; fitted by least squares to the edges
// measured on a line, binarized or on the luminance.
#include <cstdint>

namespace kelbar::scan {

// The parameters of the grid fit.
constexpr int kFit = 7;

// Where the digits put boundary k of a symbol: its place v, from -1/2 at the
// first bar's edge to 1/2 at the last one's; s -1 where a bar begins and +1
// where one ends; n +1 after an element one module wide, -1 before one, 0 for
// both or neither.
struct Boundary {
  double v, s, n;
};

// The grid a label gives flat, in perspective or on a curved surface: boundary
// (v, s, n) lies at (a + b v + r v^3 + s (d + f v) + n h) / (1 + c v). The
// rational part is perspective, the cube a surface that curves away on both
// sides (on a label round a bottle the module narrows towards both ends),
// d + f v half the bars' widening, and h what blur does to the edges of the
// elements of one module, which come out wider or narrower on the luminance,
// bars and spaces alike, than the wider ones. Multiplied out the boundary is
// linear in the seven parameters: least squares, on edges moved and scaled to
// 0 to 1 for the sake of the arithmetic.
struct GridModel {
  double a = 0, b = 0, r = 0, c = 0, d = 0, f = 0, h = 0;
  double origin = 0, scale = 1;
  // In samples.
  double position(const Boundary& p) const {
    const double v = p.v;
    return origin + scale * (a + v * (b + v * v * r) + p.s * (d + f * v) + p.n * h) / (1 + c * v);
  }
  // Samples per unit of v, without the widening.
  double slope(double v) const {
    const double n = a + v * (b + v * v * r), dn = b + 3 * r * v * v, w = 1 + c * v;
    return scale * (dn * w - c * n) / (w * w);
  }
  // How much wider than nominal the bars are, in samples.
  double widening(double v) const { return 2 * scale * (d + f * v) / (1 + c * v); }
};

// Neighbours on either side of an edge that say where a locally bent grid puts it.
constexpr int32_t kLocalEdges = 4;

// Fits the model to the boundaries edges[k] at places[k] modules (of
// `modules`) for k = 0 .. elements where use[k]; false when too few are used or
// the grid folds over or runs backwards.
bool fitGrid(const float* edges, const int32_t* places, int32_t modules, int32_t elements,
             const bool* use, GridModel* model);

// How far the used edges lie from the model, in local modules, the least and
// largest local module, and the largest widening in local modules.
struct GridFigures {
  float residual = 0, leastModule = 0, largestModule = 0, widening = 0;
};

GridFigures measureGrid(const GridModel& m, const float* edges, const int32_t* places,
                        int32_t modules, int32_t elements, const bool* use);

// How far each used edge lies from the line through its neighbours' distances
// from the grid (kLocalEdges on either side), in local modules, at the worst
// edge: a grid that bends locally (a crumpled label, a fold) moves neighbours
// alike, a digit read for another moves one or two edges by a module.
float localResidual(const GridModel& m, const float* edges, const int32_t* places, int32_t modules,
                    int32_t elements, const bool* use);

}  // namespace kelbar::scan
