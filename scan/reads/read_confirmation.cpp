#include "scan/reads/read_confirmation.h"

#include <algorithm>
#include <cmath>

#include "oned/upc_ean_reader.h"
#include "scan/reads/symbol_check.h"
#include "scan/reads/symbol_layout.h"
#include "scan/reads/turned_down.h"

namespace kelbar::scan {
namespace {

// Confirming lines lie at least this many modules apart: lines further apart
// than the blur and the luminance lines' width see other pixels and other
// noise. Many printed symbols have bars cut short, to a fifth of their width
// and less; what keeps a strip of print from passing for a symbol is that each
// of these lines shows the symbol's quiet zones, and the first line its edges
// on one grid.
constexpr float kConfirmModules = 6;
// Lines probed between one and two gaps from a read, on either side, at most.
constexpr int32_t kBetweenProbes = 3;
// Lines probed past two gaps, on either side, up to this many lines from it.
constexpr int32_t kFurtherProbes = 4;
constexpr int32_t kFurtherLines = 8;
// After a read is confirmed, lines further along its bars, a confirming gap
// apart, learn how far they reach, so that later lines across them know the
// symbol: at most this many, stopping where this many in a row fail (a line
// across a scratch or a fold fails and the next reads again).
constexpr int32_t kMaxWalkSteps = 12;
constexpr int32_t kMaxWalkMisses = 2;

// The spread of agreeing lines a read needs.
float neededSpread(const ScanOptions& options, const LinearRead& read) {
  return std::max(static_cast<float>(options.confirmSpread), kConfirmModules * read.module);
}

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
  read.module = std::fabs(tEnd - tStart) / guardCentreSpan(read.format);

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
    LuminanceEvidence e;
    if (!probe_.luminanceEvidence(plane, d, offset, s, grid, attempt.inverted, read.module, &e))
      return turnDown("off frame");
    if (!e.holds) {
      return turnDown(e.failure);
    }
  }

  // Parallel lines spread over the symbol's height must read it too.
  const float needed = neededSpread(options_, read);
  float lowest = 0, highest = 0;
  read.agreeingLines =
      agreeingLines(plane, direction, line, attempt, read, tStart, &lowest, &highest);
  read.spread = highest - lowest;
  read.acrossLow = lowest - offset;
  read.acrossHigh = highest - offset;
  if (read.agreeingLines < options_.confirmRows ||
      (options_.confirmRows > 1 && read.spread < needed)) {
    return turnDown("too few lines agree");
  }
  extendAlongBars(plane, direction, attempt, read, tStart, &lowest, &highest);
  read.acrossLow = lowest - offset;
  read.acrossHigh = highest - offset;
  const float t0 = std::min(tStart, tEnd), t1 = std::max(tStart, tEnd);
  // Lines further along its bars may have reached a symbol already reported
  // whose lines could not reach this one's (a band of lines across the bars
  // that no attempt reads): the same symbol.
  if (reported_.absorbs(direction, t0, t1, lowest, highest, read, out)) return true;
  out.symbols.push_back(read);
  reported_.add(direction, t0, t1, lowest, highest);
  return true;
}

void ReadConfirmation::extendAlongBars(const PassFrame& plane, int32_t direction,
                                       const Attempt& attempt, const LinearRead& read, float tStart,
                                       float* lowest, float* highest) {
  const LineDirection& d = grid_.directions[direction];
  const float step = std::max(neededSpread(options_, read), static_cast<float>(grid_.spacing));
  const float length = (read.endX - read.startX) * d.dx + (read.endY - read.startY) * d.dy;
  const float reach = (kQuietModules + 4) * read.module;
  for (int32_t side : {1, -1}) {
    float& edge = side > 0 ? *highest : *lowest;
    float start = tStart;
    int32_t misses = 0;
    Attempt lead = attempt;
    for (int32_t k = 1; k <= kMaxWalkSteps && misses < kMaxWalkMisses; ++k) {
      const float offset = edge + static_cast<float>(side * (misses + 1)) * step;
      // Bars at a slant to the lines move the symbol along them: the window
      // follows the last line that read it.
      const float t0 = std::min(start, start + length) - reach;
      const float t1 = std::max(start, start + length) + reach;
      float found = 0;
      // Past a line that failed, the next is tried as the last one that read.
      const bool agrees =
          misses == 0 ? probe_.agreesWithAny(plane, d, offset, attempt, read, start, t0, t1, true,
                                             &found, &lead)
                      : probe_.agreesAs(plane, d, offset, lead, read, start, t0, t1, &found);
      if (agrees) {
        edge = offset;
        start = found;
        misses = 0;
      } else {
        ++misses;
      }
    }
  }
}

int32_t ReadConfirmation::agreeingLines(const PassFrame& plane, int32_t direction, int32_t line,
                                        const Attempt& attempt, const LinearRead& read,
                                        float tStart, float* lowestOffset, float* highestOffset) {
  *lowestOffset = *highestOffset = grid_.offset(line);
  if (options_.confirmRows <= 1) return 1;
  const LineDirection& d = grid_.directions[direction];
  const float needed = neededSpread(options_, read);
  const int32_t gap =
      std::max(1, static_cast<int32_t>(std::ceil(needed / static_cast<float>(grid_.spacing))));
  // Lines a gap and two gaps away on either side, then a few between: at
  // modules near a pixel whether a line reads depends on where it crosses the
  // pixels, and a line that fails may have a neighbour that reads.
  int32_t probes[4 + 4 * kBetweenProbes + 6 + 2 * kFurtherProbes];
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
  // And half a gap and less on either side: a line read in the middle of bars
  // not much taller than the gap has its confirming lines on both sides.
  for (int32_t k : {gap / 2, gap / 4, 3 * gap / 4}) {
    if (k < 1 || k >= gap - kBetweenProbes) continue;
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  // Where the gap is a line or two (modules near a pixel), lines further off
  // too: the few lines near the read may all cross the pixels unluckily.
  for (int32_t j = 1; j <= kFurtherProbes; ++j) {
    const int32_t k = 2 * gap + j;
    if (k > kFurtherLines) break;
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
  Attempt lead = attempt;
  auto probeAt = [&](float offset) {
    // A symbol of modules near a pixel, or soft, shaded or curved, may show on
    // another line only to another attempt than the read's own.
    float found = 0;
    if (!probe_.agreesWithAny(plane, d, offset, attempt, read, tStart, t0, t1, false, &found,
                              &lead)) {
      return;
    }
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
