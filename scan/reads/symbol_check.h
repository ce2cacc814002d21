#pragma once
// A 1D read held against the line it came from, beyond what the row decoder
// checks. The decoder measures each digit against its own width, so a stretch
// of print whose digits are of unequal widths can pass it; a symbol's edges lie
// on one module grid. And a real symbol has quiet zones and bars that are
// darker than their neighbours on the luminance, not only in a binarized copy.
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
  // Where the fitted grid puts those boundaries, in the same terms.
  float fitted[kMaxSymbolElements + 1] = {};
  float module = 0;    // samples per module, on average
  float residual = 0;  // largest distance of an edge from the fitted grid, in modules
  float stretch = 1;   // module at the end over module at the start
};

// Finds the read's elements on `row` (0 white, 1 black; count samples) from the
// start guard centred at leftX to the end guard centred at rightX (the
// decoder's result, positions between samples), and fits them to the module grid the digits
// imply: a grid whose module may change smoothly along the symbol (perspective)
// and whose bars may all come out wider or narrower by the same amount (a
// threshold off the middle). False when the elements do not match the layout.
bool fitModuleGrid(const uint8_t* row, int32_t count, int32_t format, const std::string& digits,
                   int32_t leftX, int32_t rightX, SymbolGrid* grid);

// Whether the grid is one a printed symbol gives: every edge near the fitted
// grid and the module changing by at most the limit along the symbol.
bool gridFits(const SymbolGrid& grid);

struct LuminanceEvidence {
  float quietBefore = 0, quietAfter = 0;  // share of light samples in each quiet zone
  // Share of inner elements darker (bars) or lighter than both neighbours.
  float orderedElements = 0;
  int32_t strayEdges = 0;  // fitted boundaries where the luminance is not between bar and space
  bool holds = false;
  const char* failure = "";  // which of them did not hold
};

// Checks luminance[0 .. count - 1], taken at the row's sample positions, for
// the grid's symbol: quiet zones of `quietModules` before and after it that stay
// light (a margin cut by the ends of the samples must still give two modules),
// bars darker than the spaces beside them, and at every boundary the fitted grid
// puts between them a luminance between the two: a read whose digits differ
// from the printed ones puts some boundaries inside a bar or a space, where the
// binarized row, whose edges may be a pixel off, can still fit it. An inverted
// read has light bars.
LuminanceEvidence checkLuminance(const uint8_t* luminance, int32_t count, const SymbolGrid& grid,
                                 bool inverted, float quietModules);

}  // namespace kelbar::scan
