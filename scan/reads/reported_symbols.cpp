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

bool ReportedSymbols::contains(const PassFrame& plane, const Attempt& attempt,
                               const LinearRead& read, const FrameScan& out) {
  for (size_t i = 0; i < extents_.size(); ++i) {
    const LinearRead& known = out.symbols[i];
    if (known.format != read.format || known.digits != read.digits) continue;
    Extent& e = extents_[i];
    const LineDirection& d = grid_.directions[e.direction];
    // The read's stretch along the known symbol's lines must mostly overlap its own.
    const float a = lineParameter(d, {read.startX, read.startY});
    const float b = lineParameter(d, {read.endX, read.endY});
    const float overlap = std::min(std::max(a, b), e.t1) - std::max(std::min(a, b), e.t0);
    if (overlap < 0.5f * std::fabs(b - a)) continue;
    const FramePoint centre{(read.startX + read.endX) / 2, (read.startY + read.endY) / 2};
    const float offset = lineOffset(d, centre);
    const float spacing = static_cast<float>(grid_.spacing);
    if (offset >= e.offset0 - spacing && offset <= e.offset1 + spacing) return true;
    // Two lines across one symbol, at different angles, meet or nearly meet.
    const float width = known.module * static_cast<float>(symbolModules(known.format));
    if (segmentDistance({known.startX, known.startY}, {known.endX, known.endY},
                        {read.startX, read.startY}, {read.endX, read.endY}) < width / 4) {
      return true;
    }
    // Beyond the lines known to read it: the bars must reach halfway.
    const float near = offset < e.offset0 ? e.offset0 : e.offset1;
    const float reach = (kQuietModules + 4) * read.module;
    const float tKnown = lineParameter(d, {known.startX, known.startY});
    // The read's own attempt, then the known symbol's and the other luminance
    // attempts: the two reads may have come from different ones.
    bool reaches = false;
    const Attempt attempts[] = {attempt,
                                {known.source, known.inverted},
                                {LineSource::kLuminance, attempt.inverted},
                                {LineSource::kFine, attempt.inverted}};
    for (size_t k = 0; k < std::size(attempts) && !reaches; ++k) {
      const Attempt& a = attempts[k];
      const bool repeated = std::any_of(attempts, attempts + k, [&](const Attempt& b) {
        return b.source == a.source && b.inverted == a.inverted;
      });
      if (repeated || (k > 0 && !options_.rowBinarizer)) continue;
      reaches = probe_.agrees(plane, d, (offset + near) / 2, a, known, tKnown, e.t0 - reach,
                              e.t1 + reach);
    }
    if (!reaches) continue;
    e.offset0 = std::min(e.offset0, offset);
    e.offset1 = std::max(e.offset1, offset);
    return true;
  }
  return false;
}

}  // namespace kelbar::scan
