#include "scan/reads/longer_symbols.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "scan/reads/symbol_layout.h"
#include "scan/reads/turned_down.h"

namespace kelbar::scan {

namespace {

// Guards this many modules apart along the long symbol, or nearer, are the
// same guard: the positions of one guard on lines at different angles, across
// blur, lie within a module or two, and further along the bars a symbol in
// perspective slants them a little more; two printed symbols' guards lie at
// least two quiet zones (14 modules) apart.
constexpr float kSameGuardModules = 5.0f;
// The gap between the lines of two reads of one symbol's bars where the lines
// between read neither (two of the gaps of six modules its confirming lines
// and the walk along its bars leave), in modules.
constexpr float kLinesApartModules = 12;
// Lines this close to parallel may cross the same symbol (|cos| of 45 degrees).
constexpr float kParallelCos = 0.7071f;

bool isShort(int32_t format) { return format == kFormatUpcE || format == kFormatEan8; }
bool isLong(int32_t format) { return format == kFormatEan13 || format == kFormatUpcA; }

bool sharesGuard(const LinearRead& part, const LinearRead& whole) {
  const float wx = whole.endX - whole.startX, wy = whole.endY - whole.startY;
  const float px = part.endX - part.startX, py = part.endY - part.startY;
  const float wholeLength = std::hypot(wx, wy), partLength = std::hypot(px, py);
  if (wholeLength <= 0 || partLength <= 0 ||
      std::fabs(px * wx + py * wy) < kParallelCos * wholeLength * partLength) {
    return false;
  }
  // In the long read's terms: along its line, and across it, along its bars,
  // where the two reads' lines must meet or nearly meet (a band of lines between
  // them reading neither, as where the short one's guard lies past a fold).
  const float ux = wx / wholeLength, uy = wy / wholeLength;
  const float module = std::max(part.module, whole.module);
  const float alongLimit = kSameGuardModules * module;
  const float gapLimit = kLinesApartModules * module;
  // The part's normal may point the other way (it may read the other way).
  const float side = (-py * -uy + px * ux) >= 0 ? 1.0f : -1.0f;
  const float partEnds[2][2] = {{part.startX, part.startY}, {part.endX, part.endY}};
  const float wholeEnds[2][2] = {{whole.startX, whole.startY}, {whole.endX, whole.endY}};
  for (const auto& p : partEnds) {
    for (const auto& w : wholeEnds) {
      const float dx = p[0] - w[0], dy = p[1] - w[1];
      const float along = dx * ux + dy * uy;
      const float across = -dx * uy + dy * ux;
      const float low = across + std::min(side * part.acrossLow, side * part.acrossHigh);
      const float high = across + std::max(side * part.acrossLow, side * part.acrossHigh);
      if (std::fabs(along) <= alongLimit && high >= whole.acrossLow - gapLimit &&
          low <= whole.acrossHigh + gapLimit) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void turnDownPartsOfLongerSymbols(FrameScan& scan) {
  auto partOfLonger = [&](const LinearRead& read) {
    if (!isShort(read.format)) return false;
    auto within = [&](const LinearRead& other) {
      return isLong(other.format) && sharesGuard(read, other);
    };
    return std::any_of(scan.symbols.begin(), scan.symbols.end(), within) ||
           std::any_of(scan.unconfirmed.begin(), scan.unconfirmed.end(), within);
  };
  std::vector<LinearRead> kept;
  for (LinearRead& read : scan.symbols) {
    if (partOfLonger(read)) {
      addTurnedDown(scan, read, "part of a longer symbol");
    } else {
      kept.push_back(read);
    }
  }
  scan.symbols = std::move(kept);
}

}  // namespace kelbar::scan
