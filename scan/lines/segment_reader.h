#pragma once
// Decoding the planned stretches of line under a pass's budget: each is cut
// around the symbols already reported, then read on the binarized frame and,
// on every third line and where that fails, on luminance as it stands,
// sharpened, and at half-pixel steps, the cheaper attempts also with black and
// white exchanged; every read goes to the confirmation, and each symbol read
// halves what the rest may spend.
#include <cstdint>
#include <vector>

#include "scan/frame/pass_frame.h"
#include "scan/lines/line_grid.h"
#include "scan/lines/line_plan.h"
#include "scan/lines/line_sampler.h"
#include "scan/reads/read_confirmation.h"
#include "scan/reads/reported_symbols.h"
#include "scan/scanner.h"

namespace kelbar::scan {

class SegmentReader {
 public:
  SegmentReader(const ScanOptions& options, const LineGrid& grid, const LineSampler& sampler,
                ReadConfirmation& confirmation, ReportedSymbols& reported)
      : options_(options),
        grid_(grid),
        sampler_(sampler),
        confirmation_(confirmation),
        reported_(reported) {}

  // What the next pass may spend: `pixels` of its frame (a budget in frame areas).
  void setBudget(float pixels);

  // Decodes the segments of the planner's last plan in order while the budget
  // lasts; true once the first symbol is read where only the first is wanted.
  bool readAll(const PassFrame& plane, const LinePlanner& planner, FrameScan& out);

 private:
  enum class Outcome { kNothing, kRead, kDone };  // kRead: new or known; kDone: first met

  bool readOutsideSymbols(const PassFrame& plane, const LinePlanner& planner,
                          const Segment& segment, FrameScan& out);
  bool read(const PassFrame& plane, const Segment& segment, FrameScan& out);
  // Every read on the row of one attempt, after each read the rest of the row.
  Outcome decodeRowReads(const PassFrame& plane, int32_t direction, int32_t line, const Samples& s,
                         const Attempt& attempt, FrameScan& out);

  const ScanOptions& options_;
  const LineGrid& grid_;
  const LineSampler& sampler_;
  ReadConfirmation& confirmation_;
  ReportedSymbols& reported_;
  int64_t ladderSamples_ = 0;  // luminance samples the pass may still spend on retries
  int64_t lineSamples_ = 0;    // line samples of any kind it may still spend
  // Samples the luminance attempts across fine bars, between the retry lines, may still spend.
  int64_t fineSamples_ = 0;
  LineBuffers line_;  // the stretch being decoded
};

}  // namespace kelbar::scan
