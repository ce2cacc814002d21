#pragma once
// Where the library's finder looks for QR symbols in one pass's binarized
// frame, and which of its picks count: the sparse scan over the whole frame,
// then a closer scan in bands over the rows where the bar map sees cells that
// could be a symbol's modules; each found symbol masked out before the next;
// the frame turned a quarter turn after a pick that was no symbol, and the
// matrix inverted for light modules on a dark ground. A pick is reported when
// its shape can be a symbol's and its finder and timing patterns show on the
// luminance.
#include <cstdint>
#include <utility>
#include <vector>

#include "scan/frame/bar_map.h"
#include "scan/scanner.h"

namespace kelbar::scan {

// One pass's frame as the search sees it.
struct QrPass {
  const uint8_t* luminance = nullptr;
  int32_t width = 0, height = 0;
  PassKind pass;
  const int32_t* matrix = nullptr;  // its block-binarized frame
  const BarMap* map = nullptr;      // its bar map, or null: every row may hold a symbol
  // The banded scan and the inverted matrix (a noisy frame waits for its smoothed copy).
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
  // One finder search on a packed matrix of width x height: the sparse scan,
  // then the banded one over `rows`. `turned`: the matrix is the frame turned
  // a quarter turn.
  bool findOnce(const QrPass& pass, const int32_t* bits, int32_t width, int32_t height,
                const Rows& rows, bool turned, bool inverted, FrameScan& out);
  // Three centres the finder picked, rows from `top` of its matrix: reported
  // when they pass the shape and module checks, else recorded as turned down.
  bool judgeTriple(const QrPass& pass, const float* found, int32_t top, bool turned, bool inverted,
                   FrameScan& out);

  ScanOptions options_;
  std::vector<int32_t> matrix_;   // a masked, turned or inverted copy
  std::vector<uint8_t> turned_;   // the frame turned a quarter turn
  std::vector<uint8_t> scratch_;  // the block binarizer's grid for it
  Rows rows_, smallRows_;         // where symbols of any module, and of small modules, may lie
};

}  // namespace kelbar::scan
