#pragma once
// Whether a read of the row decoder is reported: unless it belongs to a symbol
// already reported, it must fit the module grid its digits imply, show quiet
// zones and bars on the luminance along its line, and parallel lines spread
// over the symbol's height must read it too. A read that fails is kept among
// those turned down, with the reason.
#include <cstdint>

#include "scan/frame/pass_frame.h"
#include "scan/lines/line_grid.h"
#include "scan/lines/line_sampler.h"
#include "scan/reads/line_probe.h"
#include "scan/reads/reported_symbols.h"
#include "scan/scanner.h"

namespace kelbar::scan {

class ReadConfirmation {
 public:
  ReadConfirmation(const ScanOptions& options, const LineGrid& grid, LineProbe& probe,
                   ReportedSymbols& reported)
      : options_(options), grid_(grid), probe_(probe), reported_(reported) {}

  // The decoder's `result` on `row`, the samples `s` of line `line` of
  // `direction` as `attempt` took them: true when it is a symbol, new (added
  // to out.symbols) or already reported; false when turned down.
  bool judge(const PassFrame& plane, int32_t direction, int32_t line, const Samples& s,
             const Attempt& attempt, const uint8_t* row, const int32_t* result, FrameScan& out);

 private:
  // The lines of the read's direction that give the same symbol, this one
  // included, and the offsets of the outermost of them.
  int32_t agreeingLines(const PassFrame& plane, int32_t direction, int32_t line,
                        const Attempt& attempt, const LinearRead& read, float tStart, float* lowest,
                        float* highest);

  // Widens [*lowest, *highest], the offsets of the lines that read a symbol,
  // by lines further along its bars that read it too.
  void extendAlongBars(const PassFrame& plane, int32_t direction, const Attempt& attempt,
                       const LinearRead& read, float tStart, float* lowest, float* highest);

  const ScanOptions& options_;
  const LineGrid& grid_;
  LineProbe& probe_;
  ReportedSymbols& reported_;
};

}  // namespace kelbar::scan
