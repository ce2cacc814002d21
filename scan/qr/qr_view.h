#pragma once
// A packed matrix the finder scans for QR symbols, and how its points map to
// the frame's: the frame's own, turned a quarter turn, shrunk, inverted or a
// strip of it; and the copy of it the search clears as it meets finder
// patterns and symbols, so that each finder call meets others.
#include <cstdint>
#include <vector>

#include "scan/frame/bar_map.h"
#include "scan/scanner.h"

namespace kelbar::scan {

struct QrView {
  const int32_t* bits = nullptr;
  int32_t width = 0, height = 0;
  int32_t frameWidth = 0;  // of the frame: the turned view's (x, y) is its (frameWidth - y, x)
  bool turned = false;
  int32_t across = 1, down = 1;  // the frame shrunk by these along its rows and columns
  bool inverted = false;
  int32_t left = 0;  // the first column of a strip of the frame, a multiple of 32

  // A centre the finder reported, rows from `top` of the view, in the frame.
  FinderCentre toFrame(const float* found, int32_t top) const;
  // A centre of the frame in the view; the module along the view's rows.
  FinderCentre toView(const FinderCentre& c) const;
};

// Whether the bar map, where there is one, sees bars in the cell of a pixel.
bool inBarCell(const BarMap* map, int32_t x, int32_t y);

// What the rows of a matrix, every `step`-th, show of finder patterns: five
// runs in the ratio of one (either way round, dark or light first) outside the
// cells where the bar map (when there is one) sees bars, whose runs come in
// every ratio; and of such runs, whether some are large, and whether the
// middle run is much shorter down its column than along the row, or much
// longer. Where none is, no view of the frame holds a pattern the finder
// could confirm; where none is large or out of square, the views for those
// hold none that the frame's own does not.
struct FinderRuns {
  bool any = false;
  bool large = false;  // five runs of kLargeRuns pixels or more
  bool wide = false;   // the middle run under 0.6 of its row's length down its column
  bool tall = false;   // over 1 / 0.6 of it
};
// Large: modules of seven pixels; wide or tall ones are looked for from
// modules of three pixels on (steep views of smaller ones are beyond the
// squarer views anyway, and speckle and print make most small matches).
constexpr int32_t kLargeRuns = 50;
constexpr int32_t kLeastSquaredRuns = 21;
FinderRuns findFinderRuns(const int32_t* bits, int32_t width, int32_t height, int32_t step,
                          const BarMap* map);

class MaskedMatrix {
 public:
  // The view's matrix as it is.
  void reset(const QrView& view);
  const int32_t* row(int32_t y) const {
    return (copied_ ? bits_.data() : view_.bits) + static_cast<size_t>(y) * rowWords_;
  }

  // Clears a symbol found (frame coordinates) inside its quadrilateral and a
  // module around it.
  void maskSymbol(const QrGeometry& g);
  // Clears one centre's pattern, or restores it from the view's matrix.
  void maskCentre(const FinderCentre& c, bool restore);

 private:
  int32_t* writableRow(int32_t y);

  QrView view_;
  int32_t rowWords_ = 0;
  std::vector<int32_t> bits_;
  bool copied_ = false;  // bits_ holds the view's matrix, changed
};

}  // namespace kelbar::scan
