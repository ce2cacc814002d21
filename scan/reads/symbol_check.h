#pragma once
// A 1D read held against the line it came from, beyond what the row decoder
// checks. The decoder measures each digit against its own width, so a stretch
// of print whose digits are of unequal widths can pass it; a symbol's edges lie
// on one module grid, which may change smoothly along the symbol (perspective,
// a label on a bottle) and whose bars may all come out wider or narrower (ink
// spread, exposure, a threshold off the middle). And a real symbol has quiet
// zones and bars on the luminance, not only in a binarized copy, with edges
// where the digits read put them.
#include <cstdint>
#include <string>

#include "scan/reads/symbol_layout.h"

namespace kelbar::scan {

struct SymbolGrid {
  bool reversed = false;  // the symbol reads from the end of the row to its start
  int32_t elements = 0;
  // Element boundaries in reading order, as indices of the row read from its
  // reading end: element k spans [edges[k], edges[k + 1]).
  int32_t edges[kMaxSymbolElements + 1] = {};
  // Where the digits put each boundary, in modules from the first bar's edge.
  int32_t places[kMaxSymbolElements + 1] = {};
  int32_t modules = 0;
  float module = 0;  // samples per module, on average
  // Samples per module where the grid puts the first and the last bar, and the
  // least anywhere along the symbol.
  float startModule = 0, endModule = 0, leastModule = 0;
  float residual = 0;  // largest distance of an edge from the fitted grid, in its local modules
  float stretch = 1;   // the largest module along the symbol over the least
  float widening = 0;  // how much wider than nominal the bars come out, in local modules
  // Of each edge against its neighbours', in local modules: measured only where
  // the residual is too large for a smooth grid (0 otherwise).
  float localResidual = 0;
};

// Finds the read's elements on `row` (0 white, 1 black; count samples) from the
// start guard centred at leftX to the end guard centred at rightX (the
// decoder's result, positions between samples), and fits them to the module
// grid the digits imply. False when the elements do not match the layout.
bool fitModuleGrid(const uint8_t* row, int32_t count, int32_t format, const std::string& digits,
                   int32_t leftX, int32_t rightX, SymbolGrid* grid);

// Whether the grid is one a printed symbol gives: every edge near the fitted
// grid, the module changing by at most the limit along the symbol, and bars
// wider or narrower than nominal by at most about half a module.
bool gridFits(const SymbolGrid& grid);

struct LuminanceEvidence {
  float quietBefore = 0, quietAfter = 0;  // share of light samples in each quiet zone
  bool quietZones = false;                // both light enough
  // Share of inner elements darker (bars) or lighter than both neighbours.
  float orderedElements = 0;
  // The edges measured on the luminance, between each element's darkest or
  // lightest sample and its neighbour's: how many are not there, and how far
  // the others lie from the grid fitted to them, in its local modules.
  int32_t missingEdges = 0;
  float edgeResidual = 0;
  float localResidual = 0;  // of each edge against its neighbours', in local modules
  bool holds = false;
  const char* failure = "";  // which of them did not hold
};

// Checks luminance[0 .. count - 1], taken at the row's sample positions, for
// the grid's symbol: quiet zones of `quietModules` of the grid's module at
// either end that stay light (a margin cut by the ends of the samples must
// still give two modules, but for an EAN-13 or UPC-A symbol where the samples
// end at the frame's edge, frameBefore before it in the row's order and
// frameAfter after it), bars darker than the spaces beside them, and every
// edge the digits imply found on the luminance near its binarized place, all of
// them on one smooth grid: a read whose digits differ from the printed ones
// has edges a module off that grid, which the binarized row, whose edges may
// be a pixel off, can hide. An inverted read has light bars.
LuminanceEvidence checkLuminance(const uint8_t* luminance, int32_t count, const SymbolGrid& grid,
                                 bool inverted, float quietModules, bool frameBefore = false,
                                 bool frameAfter = false);

// The quiet zones alone of checkLuminance (quietBefore, quietAfter and
// quietZones as it gives them), for a line that need not show the rest.
LuminanceEvidence checkQuietZones(const uint8_t* luminance, int32_t count, const SymbolGrid& grid,
                                  bool inverted, float quietModules, bool frameBefore = false,
                                  bool frameAfter = false);

}  // namespace kelbar::scan
