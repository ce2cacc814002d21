#include "scan/reads/read_confirmation.h"

#include <algorithm>
#include <cmath>

#include "oned/upc_ean_reader.h"
#include "scan/reads/symbol_check.h"
#include "scan/reads/symbol_layout.h"
#include "scan/reads/turned_down.h"

namespace kelbar::scan {
namespace {

// Confirming lines lie at least a sixth of the symbol's width apart.
constexpr float kConfirmWidthShare = 1.0f / 6;
// Lines probed between one and two gaps from a read, on either side, at most.
constexpr int32_t kBetweenProbes = 3;

}  // namespace

bool ReadConfirmation::judge(const PassFrame& plane, int32_t direction, int32_t line,
                             const Samples& s, const Attempt& attempt, const uint8_t* row,
                             const int32_t* result, FrameScan& out) {
  const LineDirection& d = grid_.directions[direction];
  const float offset = grid_.offset(line);
  LinearRead read;
  read.format = result[kResultFormat];
  read.digits = resultDigits(result);
  read.pass = plane.pass;
  read.source = attempt.source;
  read.inverted = attempt.inverted;
  read.degrees = d.degrees;
  // Positions between samples: x lies half a sample before sample x.
  const float tStart = s.t0 + (static_cast<float>(result[kResultLeftX]) - 0.5f) * s.step;
  const float tEnd = s.t0 + (static_cast<float>(result[kResultRightX]) - 0.5f) * s.step;
  const FramePoint start = pointOnLine(d, offset, tStart);
  const FramePoint end = pointOnLine(d, offset, tEnd);
  read.startX = start.x;
  read.startY = start.y;
  read.endX = end.x;
  read.endY = end.y;
  const int32_t modules = symbolModules(read.format);
  read.module = std::fabs(tEnd - tStart) / guardCentreSpan(read.format);
  const float width = read.module * static_cast<float>(modules);

  // A symbol already reported, met again by another line.
  if (reported_.contains(plane, attempt, read, out)) return true;
  auto turnDown = [&](const char* why) {
    addTurnedDown(out, read, why);
    return false;
  };

  if (options_.symbolCheck) {
    SymbolGrid grid;
    if (!fitModuleGrid(row, s.count, read.format, read.digits, result[kResultLeftX],
                       result[kResultRightX], &grid) ||
        !gridFits(grid)) {
      return turnDown("edges off the module grid");
    }
    // The luminance along the same line, reaching past the quiet zones.
    float c0 = 0, c1 = 0;
    if (!clipToFrame(d, offset, plane.width, plane.height, &c0, &c1)) return turnDown("off frame");
    const int32_t reach =
        static_cast<int32_t>(std::ceil((kQuietModules + 2) * read.module / s.step));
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
    for (int32_t k = 0; k <= grid.elements; ++k) {
      grid.edges[k] += shift;
      grid.fitted[k] += static_cast<float>(shift);
    }
    const LuminanceEvidence e =
        checkLuminance(checkLine_.data(), count, grid, attempt.inverted, kQuietModules);
    if (!e.holds) {
      return turnDown(e.failure);
    }
  }

  // Parallel lines spread over the symbol's height must read it too.
  const float needed =
      std::max(static_cast<float>(options_.confirmSpread), kConfirmWidthShare * width);
  float lowest = 0, highest = 0;
  read.agreeingLines =
      agreeingLines(plane, direction, line, attempt, read, tStart, &lowest, &highest);
  read.spread = highest - lowest;
  if (read.agreeingLines < options_.confirmRows ||
      (options_.confirmRows > 1 && read.spread < needed)) {
    return turnDown("too few lines agree");
  }
  out.symbols.push_back(read);
  reported_.add(direction, std::min(tStart, tEnd), std::max(tStart, tEnd), lowest, highest);
  return true;
}

int32_t ReadConfirmation::agreeingLines(const PassFrame& plane, int32_t direction, int32_t line,
                                        const Attempt& attempt, const LinearRead& read,
                                        float tStart, float* lowestOffset, float* highestOffset) {
  *lowestOffset = *highestOffset = grid_.offset(line);
  if (options_.confirmRows <= 1) return 1;
  const LineDirection& d = grid_.directions[direction];
  const float width = read.module * static_cast<float>(symbolModules(read.format));
  const float needed =
      std::max(static_cast<float>(options_.confirmSpread), kConfirmWidthShare * width);
  const int32_t gap =
      std::max(1, static_cast<int32_t>(std::ceil(needed / static_cast<float>(grid_.spacing))));
  // Lines a gap and two gaps away on either side, then a few between: at
  // modules near a pixel whether a line reads depends on where it crosses the
  // pixels, and a line that fails may have a neighbour that reads.
  int32_t probes[4 + 4 * kBetweenProbes];
  int32_t probeCount = 0;
  for (int32_t k : {gap, 2 * gap}) {
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  const int32_t between = std::min(kBetweenProbes, gap - 1);
  for (int32_t j = 1; j <= between; ++j) {
    const int32_t k = gap + j * gap / (between + 1);
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  // Last, lines nearer than a gap: on a symbol not much taller than the gap,
  // two of them on either side of the read span the gap between them.
  for (int32_t k = gap - 1; k >= std::max(1, gap - kBetweenProbes); --k) {
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  float lowest = grid_.offset(line), highest = lowest;
  int32_t agreeing = 1;
  // The probe covers the symbol as this line saw it, with room for its quiet zones.
  const float tEnd = tStart + (read.endX - read.startX) * d.dx + (read.endY - read.startY) * d.dy;
  const float reach = (kQuietModules + 4) * read.module;
  const float t0 = std::min(tStart, tEnd) - reach;
  const float t1 = std::max(tStart, tEnd) + reach;
  auto confirmed = [&] { return agreeing >= options_.confirmRows && highest - lowest >= needed; };
  auto probeAt = [&](float offset) {
    // The read's own attempt first; a symbol of modules near a pixel may show
    // on another line only to another of the luminance attempts.
    bool agrees = probe_.agrees(plane, d, offset, attempt, read, tStart, t0, t1);
    if (attempt.source != LineSource::kMatrix) {
      for (LineSource other : {LineSource::kLuminance, LineSource::kSharpened, LineSource::kFine}) {
        if (agrees) break;
        if (other == attempt.source) continue;
        agrees = probe_.agrees(plane, d, offset, {other, attempt.inverted}, read, tStart, t0, t1);
      }
    }
    if (!agrees) return;
    ++agreeing;
    lowest = std::min(lowest, offset);
    highest = std::max(highest, offset);
  };
  for (int32_t p = 0; p < probeCount && !confirmed(); ++p) probeAt(grid_.offset(probes[p]));
  // Agreeing lines whose spread falls short by less than a line's spacing:
  // lines just that much beyond the outermost of them.
  const float shortBy = needed - (highest - lowest);
  if (!confirmed() && agreeing >= options_.confirmRows && shortBy > 0 &&
      shortBy < static_cast<float>(grid_.spacing)) {
    const float low = lowest, high = highest;
    probeAt(high + shortBy);
    if (!confirmed()) probeAt(low - shortBy);
  }
  *lowestOffset = lowest;
  *highestOffset = highest;
  return agreeing;
}

}  // namespace kelbar::scan
