#include "scan/reads/reported_symbols.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scan/reads/symbol_layout.h"

namespace kelbar::scan {
namespace {

float distance(FramePoint a, FramePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The distance of point p from the segment a-b.
float pointSegmentDistance(FramePoint p, FramePoint a, FramePoint b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  const float u =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0;
  return distance(p, {a.x + u * dx, a.y + u * dy});
}

// The distance between segments a-b and c-d: 0 where they cross.
float segmentDistance(FramePoint a, FramePoint b, FramePoint c, FramePoint d) {
  auto side = [](FramePoint p, FramePoint q, FramePoint r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0;
  return std::min({pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d),
                   pointSegmentDistance(c, a, b), pointSegmentDistance(d, a, b)});
}

}  // namespace

const std::vector<std::pair<float, float>>& ReportedSymbols::outside(int32_t direction,
                                                                     int32_t line, float t0,
                                                                     float t1,
                                                                     const FrameScan& out) {
  pieces_.assign(1, {t0, t1});
  const LineDirection& d = grid_.directions[direction];
  const float offset = grid_.offset(line);
  const float spacing = static_cast<float>(grid_.spacing);
  for (size_t i = 0; i < extents_.size() && !pieces_.empty(); ++i) {
    const Extent& e = extents_[i];
    const LineDirection& k = grid_.directions[e.direction];
    // The symbol's rectangle in its own lines' terms, and this line in the same:
    // along = a0 + t a1, across = c0 + t c1.
    const float margin = 2 * out.symbols[i].module;
    const float a0 = offset * (d.nx * k.dx + d.ny * k.dy), a1 = d.dx * k.dx + d.dy * k.dy;
    const float c0 = offset * (d.nx * k.nx + d.ny * k.ny), c1 = d.dx * k.nx + d.dy * k.ny;
    float lo = -INFINITY, hi = INFINITY;
    auto slab = [&](float v0, float v1, float from, float to) {
      if (std::fabs(v1) < 1e-6f) {
        if (v0 < from || v0 > to) lo = INFINITY;
        return;
      }
      float p = (from - v0) / v1, q = (to - v0) / v1;
      if (p > q) std::swap(p, q);
      lo = std::max(lo, p);
      hi = std::min(hi, q);
    };
    slab(a0, a1, e.t0 - margin, e.t1 + margin);
    slab(c0, c1, e.offset0 - spacing, e.offset1 + spacing);
    if (!(lo < hi)) continue;
    std::vector<std::pair<float, float>> kept;
    for (const auto& [from, to] : pieces_) {
      if (hi <= from || lo >= to) {
        kept.push_back({from, to});
        continue;
      }
      if (lo - from >= kMinSamples) kept.push_back({from, lo});
      if (to - hi >= kMinSamples) kept.push_back({hi, to});
    }
    pieces_.swap(kept);
  }
  return pieces_;
}

bool ReportedSymbols::meets(FramePoint low, FramePoint high, const FrameScan& out) const {
  const float spacing = static_cast<float>(grid_.spacing);
  const FramePoint corners[4] = {low, {high.x, low.y}, {low.x, high.y}, high};
  for (size_t i = 0; i < extents_.size(); ++i) {
    const Extent& e = extents_[i];
    const LineDirection& d = grid_.directions[e.direction];
    const float margin = 2 * out.symbols[i].module;
    const LineSpan r = spanOfCorners(d, corners);
    if (r.t1 >= e.t0 - margin && r.t0 <= e.t1 + margin && r.offset1 >= e.offset0 - spacing &&
        r.offset0 <= e.offset1 + spacing) {
      return true;
    }
  }
  return false;
}

bool ReportedSymbols::contains(const PassFrame& plane, const Attempt& attempt,
                               const LinearRead& read, const FrameScan& out) {
  for (size_t i = 0; i < extents_.size(); ++i) {
    const LinearRead& known = out.symbols[i];
    if (known.format != read.format || known.digits != read.digits) continue;
    Extent& e = extents_[i];
    const LineDirection& d = grid_.directions[e.direction];
    // The read's stretch along the known symbol's lines must mostly overlap its own.
    const float readStart = lineParameter(d, {read.startX, read.startY});
    const float readEnd = lineParameter(d, {read.endX, read.endY});
    const float overlap =
        std::min(std::max(readStart, readEnd), e.t1) - std::max(std::min(readStart, readEnd), e.t0);
    if (overlap < 0.5f * std::fabs(readEnd - readStart)) continue;
    const FramePoint centre{(read.startX + read.endX) / 2, (read.startY + read.endY) / 2};
    const float offset = lineOffset(d, centre);
    // Near the lines known to read it (the read's line, at an angle to them,
    // crosses a range of them): the same bars. A band of lines across them may
    // fail to read (a scratch, glare, a fold, noise on the binarized frame), so
    // nearness is half the symbol's width, which two labels of one symbol
    // printed one above the other leave between their lines with their margins.
    const float width = known.module * static_cast<float>(symbolModules(known.format));
    const float near = std::max(static_cast<float>(grid_.spacing), width / 2);
    const float o0 = lineOffset(d, {read.startX, read.startY});
    const float o1 = lineOffset(d, {read.endX, read.endY});
    if (std::max(o0, o1) >= e.offset0 - near && std::min(o0, o1) <= e.offset1 + near) {
      e.offset0 = std::min(e.offset0, offset);
      e.offset1 = std::max(e.offset1, offset);
      return true;
    }
    // Two lines across one symbol, at different angles, meet or nearly meet.
    if (segmentDistance({known.startX, known.startY}, {known.endX, known.endY},
                        {read.startX, read.startY}, {read.endX, read.endY}) < width / 4) {
      return true;
    }
    // Beyond the lines known to read it: the bars must reach halfway, where
    // bars at a slant to the lines put the symbol between where the two reads
    // saw it.
    const float edge = offset < e.offset0 ? e.offset0 : e.offset1;
    const float reach = (kQuietModules + 4) * read.module;
    const float tHalfway = (lineParameter(d, {known.startX, known.startY}) + readStart) / 2;
    const float t0 = std::min({e.t0, readStart, readEnd}) - reach;
    const float t1 = std::max({e.t1, readStart, readEnd}) + reach;
    // The read's own attempt, then the known symbol's and the other luminance
    // attempts: the two reads may have come from different ones.
    float found = 0;
    if (!probe_.agreesWithAny(plane, d, (offset + edge) / 2, attempt, known, tHalfway, t0, t1, true,
                              &found)) {
      continue;
    }
    e.offset0 = std::min(e.offset0, offset);
    e.offset1 = std::max(e.offset1, offset);
    return true;
  }
  return false;
}

bool ReportedSymbols::absorbs(int32_t direction, float t0, float t1, float offset0, float offset1,
                              const LinearRead& read, const FrameScan& out) {
  for (size_t i = 0; i < extents_.size(); ++i) {
    Extent& e = extents_[i];
    const LinearRead& known = out.symbols[i];
    if (e.direction != direction || known.format != read.format || known.digits != read.digits)
      continue;
    const float overlap = std::min(t1, e.t1) - std::max(t0, e.t0);
    if (overlap < 0.5f * (t1 - t0) || offset1 < e.offset0 || offset0 > e.offset1) continue;
    e.offset0 = std::min(e.offset0, offset0);
    e.offset1 = std::max(e.offset1, offset1);
    return true;
  }
  return false;
}

}  // namespace kelbar::scan
