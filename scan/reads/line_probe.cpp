#include "scan/reads/line_probe.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "oned/upc_ean_reader.h"
#include "scan/lines/line_grid.h"
#include "scan/reads/symbol_check.h"
#include "scan/reads/symbol_layout.h"

namespace kelbar::scan {
namespace {

// Half-pixel steps tell apart modules of a pixel or two, and blurred ones of
// up to about four: a probe of a read of wider modules does not take them.
constexpr float kFineProbeModule = 4.5f;

}  // namespace

std::string resultDigits(const int32_t* result) {
  std::string digits;
  for (int32_t i = 0; i < symbolDigitCount(result[kResultFormat]); ++i)
    digits += static_cast<char>('0' + result[kResultDigits + i]);
  return digits;
}

bool LineProbe::agrees(const PassFrame& plane, const LineDirection& d, float offset,
                       const Attempt& attempt, const LinearRead& read, float tStart, float t0,
                       float t1, float* foundStart) {
  float c0 = 0, c1 = 0;
  if (!clipToFrame(d, offset, plane.width, plane.height, &c0, &c1)) return false;
  const float step = attempt.source == LineSource::kFine ? 1.0f / kFineSteps : 1.0f;
  const float from = std::ceil(std::max(c0, t0));
  const float to = std::min(c1, t1);
  if (to <= from) return false;
  const int32_t count = static_cast<int32_t>(std::floor((to - from) / step)) + 1;
  if (count < kMinSamples) return false;
  const Samples s{from, step, count};
  // The attempt at half-pixel steps samples afresh, not between the plain
  // luminance's samples.
  if (attempt.source == LineSource::kFine) probe_.luminanceCount = 0;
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
  *foundStart = probeStart;
  if (!options_.symbolCheck) return true;
  // Each line shows the quiet zones on the luminance: a line that leaves a
  // longer symbol through the ends of its bars may see the quiet zone of a part
  // of it, the lines beside it do not.
  SymbolGrid grid;
  return fitModuleGrid(probe_.row.data(), count, read.format, read.digits, result[kResultLeftX],
                       result[kResultRightX], &grid) &&
         gridFits(grid) && quietZonesShow(plane, d, offset, s, grid, attempt.inverted, read.module);
}

bool LineProbe::agreesWithAny(const PassFrame& plane, const LineDirection& d, float offset,
                              const Attempt& attempt, const LinearRead& read, float tStart,
                              float t0, float t1, bool everyAttempt, float* foundStart,
                              Attempt* lead) {
  const Attempt attempts[] = {attempt,
                              {read.source, read.inverted},
                              {LineSource::kLuminance, attempt.inverted},
                              {LineSource::kSharpened, attempt.inverted},
                              {LineSource::kFine, attempt.inverted}};
  auto same = [](const Attempt& a, const Attempt& b) {
    return a.source == b.source && a.inverted == b.inverted;
  };
  // Each attempt once; the lead first, where it is one of them.
  Attempt order[std::size(attempts)];
  size_t count = 0;
  for (size_t k = 0; k < std::size(attempts); ++k) {
    if (k > 0 && !options_.rowBinarizer && !everyAttempt) break;
    const Attempt& a = attempts[k];
    if (k > 0 && a.source == LineSource::kFine && read.module > kFineProbeModule) continue;
    if (std::none_of(order, order + count, [&](const Attempt& b) { return same(a, b); }))
      order[count++] = a;
  }
  if (lead != nullptr) {
    Attempt* first =
        std::find_if(order, order + count, [&](const Attempt& b) { return same(*lead, b); });
    if (first != order + count) std::rotate(order, first, first + 1);
  }
  // The attempts on luminance share its samples; none are there yet.
  probe_.luminanceCount = 0;
  for (size_t k = 0; k < count; ++k) {
    if (agrees(plane, d, offset, order[k], read, tStart, t0, t1, foundStart)) {
      if (lead != nullptr) *lead = order[k];
      return true;
    }
  }
  return false;
}

bool LineProbe::agreesAs(const PassFrame& plane, const LineDirection& d, float offset,
                         const Attempt& attempt, const LinearRead& read, float tStart, float t0,
                         float t1, float* foundStart) {
  probe_.luminanceCount = 0;
  return agrees(plane, d, offset, attempt, read, tStart, t0, t1, foundStart);
}

bool LineProbe::luminanceEvidence(const PassFrame& plane, const LineDirection& d, float offset,
                                  const Samples& s, SymbolGrid grid, bool inverted, float module,
                                  LuminanceEvidence* evidence) {
  CheckLine line;
  if (!sampleCheckLine(plane, d, offset, s, module, grid, &line)) return false;
  *evidence = checkLuminance(checkLine_.data(), line.count, grid, inverted, kQuietModules,
                             line.frameBefore, line.frameAfter);
  return true;
}

bool LineProbe::quietZonesShow(const PassFrame& plane, const LineDirection& d, float offset,
                               const Samples& s, SymbolGrid grid, bool inverted, float module) {
  CheckLine line;
  return sampleCheckLine(plane, d, offset, s, module, grid, &line) &&
         checkQuietZones(checkLine_.data(), line.count, grid, inverted, kQuietModules,
                         line.frameBefore, line.frameAfter)
             .quietZones;
}

bool LineProbe::sampleCheckLine(const PassFrame& plane, const LineDirection& d, float offset,
                                const Samples& s, float module, SymbolGrid& grid, CheckLine* line) {
  float c0 = 0, c1 = 0;
  if (!clipToFrame(d, offset, plane.width, plane.height, &c0, &c1)) return false;
  const int32_t reach = static_cast<int32_t>(std::ceil((kQuietModules + 2) * module / s.step));
  const float tLast = s.t0 + s.step * static_cast<float>(s.count - 1);
  const int32_t before =
      std::clamp(static_cast<int32_t>(std::floor((s.t0 - c0) / s.step)), 0, reach);
  const int32_t after =
      std::clamp(static_cast<int32_t>(std::floor((c1 - tLast) / s.step)), 0, reach);
  const int32_t count = before + s.count + after;
  checkLine_.resize(static_cast<size_t>(count));
  sampleLuminance(plane.luminance, plane.width, plane.height, d, offset,
                  s.t0 - static_cast<float>(before) * s.step, s.step, count, kLuminanceAcross,
                  checkLine_.data());
  // The grid in the longer line's indices, reading order kept.
  const int32_t shift = grid.reversed ? after : before;
  for (int32_t k = 0; k <= grid.elements; ++k) grid.edges[k] += shift;
  *line = {count, before < reach, after < reach};
  return true;
}

}  // namespace kelbar::scan
