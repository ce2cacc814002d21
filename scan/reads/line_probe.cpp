#include "scan/reads/line_probe.h"

#include <algorithm>
#include <cmath>

#include "oned/upc_ean_reader.h"
#include "scan/lines/line_grid.h"
#include "scan/reads/symbol_check.h"
#include "scan/reads/symbol_layout.h"

namespace kelbar::scan {

std::string resultDigits(const int32_t* result) {
  std::string digits;
  for (int32_t i = 0; i < symbolDigitCount(result[kResultFormat]); ++i)
    digits += static_cast<char>('0' + result[kResultDigits + i]);
  return digits;
}

bool LineProbe::agrees(const PassFrame& plane, const LineDirection& d, float offset,
                       const Attempt& attempt, const LinearRead& read, float tStart, float t0,
                       float t1) {
  float c0 = 0, c1 = 0;
  if (!clipToFrame(d, offset, plane.width, plane.height, &c0, &c1)) return false;
  const float step = attempt.source == LineSource::kFine ? 1.0f / kFineSteps : 1.0f;
  const float from = std::ceil(std::max(c0, t0));
  const float to = std::min(c1, t1);
  if (to <= from) return false;
  const int32_t count = static_cast<int32_t>(std::floor((to - from) / step)) + 1;
  if (count < kMinSamples) return false;
  const Samples s{from, step, count};
  probe_.luminanceCount = 0;
  const bool filled =
      attempt.source == LineSource::kSharpened
          ? sampler_.fill(plane, d, offset, s, {LineSource::kLuminance, false}, probe_) &&
                sampler_.fill(plane, d, offset, s, attempt, probe_)
          : sampler_.fill(plane, d, offset, s, attempt, probe_);
  if (!filled) return false;
  std::copy(probe_.row.begin(), probe_.row.begin() + count, probe_.work.begin());
  int32_t result[kRowDecodeResultSize];
  if (!decodeRow(probe_.work.data(), count, options_.formats, true, result) ||
      result[kResultFormat] != read.format || resultDigits(result) != read.digits) {
    return false;
  }
  // The same symbol where the first line saw it (bars at a slant to the line
  // shift it along lines further off), on the same module grid.
  const float probeStart = s.t0 + (static_cast<float>(result[kResultLeftX]) - 0.5f) * step;
  const float width = read.module * static_cast<float>(symbolModules(read.format));
  if (std::fabs(probeStart - tStart) > width / 2) return false;
  SymbolGrid grid;
  return !options_.symbolCheck ||
         (fitModuleGrid(probe_.row.data(), count, read.format, read.digits, result[kResultLeftX],
                        result[kResultRightX], &grid) &&
          gridFits(grid));
}

}  // namespace kelbar::scan
