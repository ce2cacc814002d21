#pragma once
// From a grey frame to every symbol the library reads in it, through the same
// workers the application calls: which copies of the frame are scanned, and
// when. The frame is block-binarized once, a map of its 32 x 16 cells says
// where it shows parallel bars, QR finder patterns are located on the same
// binarized frame, and scan lines are decoded across the bars but not across
// the QR symbols found (with --first the lines come first). A faint frame is
// scanned again as a contrast-stretched copy and a noisy one as a smoothed
// copy, each under a budget of its own: the QR search whatever was read
// before, the lines where no 1D symbol was.
#include <cstdint>
#include <vector>

#include "scan/frame/own_pass_cells.h"
#include "scan/frame/pass_frame.h"
#include "scan/lines/effort_lines.h"
#include "scan/lines/line_grid.h"
#include "scan/lines/line_plan.h"
#include "scan/lines/line_sampler.h"
#include "scan/lines/segment_reader.h"
#include "scan/qr/qr_search.h"
#include "scan/reads/line_probe.h"
#include "scan/reads/read_confirmation.h"
#include "scan/reads/reported_symbols.h"
#include "scan/scanner.h"

namespace kelbar::scan {

class PassSchedule {
 public:
  explicit PassSchedule(const ScanOptions& options);
  // Its parts hold references to one another.
  PassSchedule(const PassSchedule&) = delete;
  PassSchedule& operator=(const PassSchedule&) = delete;

  // The frame's rows lie one after another, with no gap (stride == width).
  FrameScan scan(const Frame& frame);

  // The block-binarized copy a pass of the last scan of the frame saw, 0 black
  // 255 white.
  std::vector<uint8_t> binarizedView(const Frame& frame, const PassKind& pass);

 private:
  // Every pass the frame needs; scan() then holds the reads against each other.
  FrameScan scanPasses(const Frame& frame);
  // One pass over one copy of the frame, with a budget of `pixels`, its lines
  // decoded when `linear`: true once the first symbol is read where only the
  // first is wanted.
  bool run(const Frame& frame, const PassKind& pass, Region region, float pixels, bool linear,
           FrameScan& out);
  // The copy of the frame a pass scans, binarized.
  void startPass(const Frame& frame, const PassKind& pass);
  // The frame's pixels into adjusted_, to be stretched or smoothed there.
  void copyFrame(const Frame& frame);
  // The pass's scan lines where its bar map shows bars: those of the lower
  // efforts first, then its own (effortLineSets), within the pass's budget.
  bool scanLines(Region region, FrameScan& out);
  // Decodes the lines of line set `set` from now on: their spacing and
  // directions in grid_, their attempts in options_.
  void useLineSet(size_t set);
  // The pass's bar map, once, and how many of its cells are busy.
  void mapCells();
  // The pass's QR search, on its whole matrix and its bar map.
  void locateQr(FrameScan& out);
  // The stretch of a faint frame: the full range, or less where the noise would grow too large.
  static float stretchGain(int32_t range, float noise);

  ScanOptions options_;  // its line spacing and attempts those of the line set in use
  std::vector<LineSet> lineSets_;
  LineGrid grid_;                                    // every line set's directions
  std::vector<std::vector<int32_t>> setDirections_;  // per line set, its directions in grid_
  LineSampler sampler_;
  LineProbe probe_;
  ReportedSymbols reported_;
  ReadConfirmation confirmation_;
  SegmentReader reader_;
  LinePlanner planner_;
  QrSearch qrSearch_;
  PassFrame plane_;                           // the copy the current pass scans
  OwnPassCells own_;                          // what the frame's own pass saw
  std::vector<uint8_t> adjusted_;             // the stretched or smoothed frame
  std::vector<uint16_t> smoothScratch_;       // the smoothing's row sums
  int32_t low_ = 0, high_ = 0;                // the frame's luminance range
  float stretchGain_ = 0, smoothedGain_ = 0;  // of the stretched and the smoothed pass
  bool noisy_ = false;                        // the frame gets a smoothed pass
  float passPixels_ = 0;                      // the budget of the pass, in pixels of the frame
  int32_t busyCells_ = 0;                     // cells of the pass's bar map busy with changes
};

}  // namespace kelbar::scan
