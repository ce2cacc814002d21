#pragma once
// The 1D symbols a scan has reported, as stretches of its lines: a line that
// crosses one is decoded only outside it, and a read of the same digits there,
// met by another line, is the same symbol and not reported again.
#include <cstdint>
#include <utility>
#include <vector>

#include "scan/frame/pass_frame.h"
#include "scan/lines/line_grid.h"
#include "scan/lines/line_sampler.h"
#include "scan/reads/line_probe.h"
#include "scan/scanner.h"

namespace kelbar::scan {

class ReportedSymbols {
 public:
  ReportedSymbols(const ScanOptions& options, const LineGrid& grid, LineProbe& probe)
      : options_(options), grid_(grid), probe_(probe) {}

  // Forgets the last frame's symbols.
  void clear() { extents_.clear(); }

  // The symbol just added to out.symbols: where it lies along lines of
  // `direction` (t0 to t1) and across them (offset0 to offset1).
  void add(int32_t direction, float t0, float t1, float offset0, float offset1) {
    extents_.push_back({direction, t0, t1, offset0, offset1});
  }

  // The pieces of the stretch t0 to t1 of line `line` of `direction` that lie
  // outside every symbol in out.symbols, each long enough to hold one.
  const std::vector<std::pair<float, float>>& outside(int32_t direction, int32_t line, float t0,
                                                      float t1, const FrameScan& out);

  // Whether the frame's rectangle from `low` to `high` reaches a symbol in
  // out.symbols, as outside() cuts lines around it.
  bool meets(FramePoint low, FramePoint high, const FrameScan& out) const;

  // Whether a read belongs to a symbol already reported: the same digits over
  // the same stretch of its lines, and bars between the two.
  bool contains(const PassFrame& plane, const Attempt& attempt, const LinearRead& read,
                const FrameScan& out);

  // Whether a confirmed read of `direction`, over t0 to t1 of lines offset0 to
  // offset1, reaches a symbol of the same digits already reported over the same
  // stretch of the same lines; it then widens that one's lines.
  bool absorbs(int32_t direction, float t0, float t1, float offset0, float offset1,
               const LinearRead& read, const FrameScan& out);

 private:
  struct Extent {
    int32_t direction;
    float t0, t1, offset0, offset1;
  };

  const ScanOptions& options_;
  const LineGrid& grid_;
  LineProbe& probe_;
  std::vector<Extent> extents_;                  // one per FrameScan::symbols entry
  std::vector<std::pair<float, float>> pieces_;  // of a stretch, outside them
};

}  // namespace kelbar::scan
