#include "scan/reads/longer_symbols.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "scan/reads/turned_down.h"

namespace kelbar::scan {

namespace {

// Guards this many modules apart, or nearer, are the same guard: the positions
// of one guard on lines at different angles, across blur, lie within a module
// or two; two printed symbols' guards lie at least two quiet zones (14 modules)
// apart.
constexpr float kSameGuardModules = 3.0f;
// Lines this close to parallel may cross the same symbol (|cos| of 45 degrees).
constexpr float kParallelCos = 0.7071f;

bool isShort(int32_t format) { return format == kFormatUpcE || format == kFormatEan8; }
bool isLong(int32_t format) { return format == kFormatEan13 || format == kFormatUpcA; }

bool sharesGuard(const LinearRead& part, const LinearRead& whole) {
  const float limit = kSameGuardModules * std::max(part.module, whole.module);
  const float partEnds[2][2] = {{part.startX, part.startY}, {part.endX, part.endY}};
  const float wholeEnds[2][2] = {{whole.startX, whole.startY}, {whole.endX, whole.endY}};
  bool near = false;
  for (const auto& p : partEnds) {
    for (const auto& w : wholeEnds) near |= std::hypot(p[0] - w[0], p[1] - w[1]) <= limit;
  }
  const float px = part.endX - part.startX, py = part.endY - part.startY;
  const float wx = whole.endX - whole.startX, wy = whole.endY - whole.startY;
  const float lengths = std::hypot(px, py) * std::hypot(wx, wy);
  return near && lengths > 0 && std::fabs(px * wx + py * wy) >= kParallelCos * lengths;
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
