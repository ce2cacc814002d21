#pragma once
// Where the library's finder looks for QR symbols in one pass's binarized
// frame, and which of its picks count. The finder reports three centres of the
// few it keeps: each call's centres are pooled and masked out for the next
// call, so that it meets the others, and the pool's centres are paired anew
// after every call. The finder scans the whole frame sparsely, then closer in
// bands over the rows where the bar map sees cells that could be a symbol's
// modules; then, where that found no symbol, the frame at half its size (modules
// of many pixels) and at half its width or height (finder patterns
// seen from so steep an angle that the finder's cross-check, which wants a
// pattern as tall as it is wide within 40 %, turns them down), the frame turned a quarter turn
// after a pick that was no symbol, and the matrix inverted for light modules on a dark ground;
// every third row last, when asked for. Each step only adds to what the ones before it found, so
// that more effort never finds less. A triple is reported when its shape can be a symbol's and its
// finder and timing patterns show on the luminance. A pass's search, over all its views, spends
// at most a fixed multiple of the frame's pixels on finder calls and judged triples.
#include <cstdint>
#include <utility>
#include <vector>

#include "scan/frame/bar_map.h"
#include "scan/qr/qr_finder_fit.h"
#include "scan/qr/qr_pool.h"
#include "scan/qr/qr_view.h"
#include "scan/scanner.h"

namespace kelbar::scan {

// One pass's frame as the search sees it.
struct QrPass {
  const uint8_t* luminance = nullptr;
  int32_t width = 0, height = 0;
  PassKind pass;
  const int32_t* matrix = nullptr;  // its block-binarized frame
  const BarMap* map = nullptr;      // its bar map, or null: every row may hold a symbol
  // The banded scan, the half-size frame and the inverted matrix (a noisy frame
  // waits for its smoothed copy).
  bool closer = true;
  bool textured = false;  // busy nearly everywhere: a rejected pick there says nothing
};

class QrSearch {
 public:
  explicit QrSearch(const ScanOptions& options) : options_(options) {}

  // Adds the symbols found to out.qrSymbols and the picks turned down to out.rejectedQr.
  void locate(const QrPass& pass, FrameScan& out);

 private:
  using Rows = std::vector<std::pair<int32_t, int32_t>>;
  // The rows of cells changing at `density` or more, but not as bars, with room around.
  void findRows(const QrPass& pass, float density, Rows& rows) const;
  // The finder over the view: the whole matrix (sparsely, every third row, or
  // not at all), then `bands` of it; true when --first has its symbol.
  enum class Whole { kSparse, kDense, kNone };
  bool search(const QrPass& pass, const QrView& view, const Rows& bands, Whole whole,
              FrameScan& out);
  // The frame in two strips, each 0.6 of its width: the finder jumps rows by
  // half the width between the first two patterns it confirms, and over the
  // rest of the frame where those are two symbols' side by side.
  bool searchStrips(const QrPass& pass, FrameScan& out);
  // Finder calls on rows top .. top + rows of the view's masked copy, until one
  // finds nothing new.
  bool scanRows(const QrPass& pass, const QrView& view, int32_t top, int32_t rows, bool dense,
                FrameScan& out);
  // Judges the pool's fresh triples, best first; reports and masks those that
  // pass. `pick` are the pool indices of the finder's own three.
  bool pair(const QrPass& pass, const QrView& view, const int32_t pick[3], FrameScan& out);
  // Three centres in frame pixels as a symbol: its geometry, plausible when its
  // shape can be a symbol's and its modules are there.
  QrGeometry judge(const QrPass& pass, const FinderCentre centres[3], bool inverted);
  // Charges `pixels` of the frame to the pass's search: false once its budget is spent.
  bool spend(float pixels);
  bool spent() const { return spent_ >= budget_; }
  // Two centres of the pool, not yet paired, in the view's rows top .. top + rows.
  bool anchorsFor(const QrView& view, int32_t top, int32_t rows, int32_t anchors[2]) const;

  ScanOptions options_;
  size_t passFirst_ = 0;     // the pass's first symbol in the scan's list
  int32_t finderCalls_ = 0;  // left for the matrix being searched
  int32_t judged_ = 0;       // triples held to their modules on it
  // The pass's search over every view: the frame pixels its finder calls
  // scanned and its judged triples covered, and the most it may spend.
  float spent_ = 0, budget_ = 0;
  FinderPool pool_;               // the centres met on the view being searched
  LineFitMemo fits_;              // the checks' fits on the pass's luminance
  MaskedMatrix masked_;           // the view's matrix, what was met cleared
  std::vector<int32_t> matrix_;   // a turned, shrunk, inverted or cut copy
  std::vector<uint8_t> copy_;     // the frame turned or shrunk
  std::vector<uint8_t> scratch_;  // the block binarizer's grid for it
  std::vector<FinderPool::Triple> triples_;
  Rows rows_, smallRows_;  // where symbols of any module, and of small modules, may lie
};

}  // namespace kelbar::scan
