#pragma once
// Whether another scan line, parallel to the one that gave a read, reads the
// same symbol: same format and digits, near where the first line saw it, on
// its module grid, with its quiet zones on the luminance. A read counts when
// such lines spread over its height, and a read belongs to a symbol already
// reported when the bars between the two do.
#include <cstdint>
#include <string>
#include <vector>

#include "scan/frame/pass_frame.h"
#include "scan/lines/line_sampler.h"
#include "scan/lines/scan_line.h"
#include "scan/reads/symbol_check.h"
#include "scan/scanner.h"

namespace kelbar::scan {

// Modules of quiet zone a read needs on the luminance, before and after.
constexpr float kQuietModules = 5;

// The digits of a row decoder's result, check digit included.
std::string resultDigits(const int32_t* result);

class LineProbe {
 public:
  LineProbe(const ScanOptions& options, const LineSampler& sampler)
      : options_(options), sampler_(sampler) {}

  // Whether the line at `offset` of direction `d`, decoded between t0 and t1
  // as `attempt` decodes, reads the same symbol starting near tStart
  // (*foundStart is where its start guard lies on the line); then (where
  // luminance retries are on, or `everyAttempt` asks, to tell where a symbol
  // reaches rather than to read one) as the read's own attempt and the other
  // luminance attempts decode. Whether one of them agrees does not depend on
  // the order they are tried in: *lead, where given, goes first, and becomes
  // the one that agreed (on a symbol's lines one attempt tends to read them
  // all).
  bool agreesWithAny(const PassFrame& plane, const LineDirection& d, float offset,
                     const Attempt& attempt, const LinearRead& read, float tStart, float t0,
                     float t1, bool everyAttempt, float* foundStart, Attempt* lead = nullptr);

  // The same as `attempt` alone.
  bool agreesAs(const PassFrame& plane, const LineDirection& d, float offset,
                const Attempt& attempt, const LinearRead& read, float tStart, float t0, float t1,
                float* foundStart);

  // The luminance along the line at `offset` of `d`, sampled as s was and
  // reaching past the quiet zones of a read of `module` pixels per module,
  // held against the read's grid; false when the line misses the frame.
  bool luminanceEvidence(const PassFrame& plane, const LineDirection& d, float offset,
                         const Samples& s, SymbolGrid grid, bool inverted, float module,
                         LuminanceEvidence* evidence);
  // Whether that luminance shows the read's quiet zones (false when the line
  // misses the frame): all a line confirming a read needs to show.
  bool quietZonesShow(const PassFrame& plane, const LineDirection& d, float offset,
                      const Samples& s, SymbolGrid grid, bool inverted, float module);

 private:
  // One attempt of agreesWithAny; luminance sampled by the one before on the
  // same samples is used again.
  bool agrees(const PassFrame& plane, const LineDirection& d, float offset, const Attempt& attempt,
              const LinearRead& read, float tStart, float t0, float t1, float* foundStart);

  struct CheckLine {
    int32_t count;
    bool frameBefore, frameAfter;  // the frame's edge cuts the line short of the quiet zone
  };
  // That luminance into checkLine_, and `grid` moved into its indices.
  bool sampleCheckLine(const PassFrame& plane, const LineDirection& d, float offset,
                       const Samples& s, float module, SymbolGrid& grid, CheckLine* line);

  const ScanOptions& options_;
  const LineSampler& sampler_;
  LineBuffers probe_;
  std::vector<uint8_t> checkLine_;  // luminance along a read's line, past its quiet zones
};

}  // namespace kelbar::scan
