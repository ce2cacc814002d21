#include "scan/lines/line_plan.h"

#include <algorithm>
#include <cmath>

namespace kelbar::scan {
namespace {

// Bar cells this close along a line make one stretch to decode (pixels).
constexpr float kMergeGap = 32;
// A stretch reaches this far past its bar cells, for the quiet zones and the
// guards that fall into cells of few bars: pixels, and a share of its length.
constexpr float kMarginPixels = 24;
constexpr float kMarginShare = 0.25f;
// How far, beyond half the angle between two directions, a cell's direction
// across its bars may lie from a direction that still scans it (degrees): the
// map's estimate is that far off on small or blurred symbols; and however
// close the directions lie, it may be this far off (modules of a pixel and a
// half in a 4K frame).
constexpr float kDirectionSlack = 5;
constexpr float kLeastTolerance = 11.25f;
// A cell's strength is a multiple of this: a frame's line sums a few thousand
// cells of strength 16 at most, well within a float's exact integers.
constexpr float kStrengthStep = 1.0f / 256;

}  // namespace

const std::vector<Segment>& LinePlanner::plan(int32_t width, int32_t height, bool everyLine,
                                              const BarMap& map, Region region,
                                              const OwnPassCells& own) {
  segments_.clear();
  map_ = &map;
  region_ = region;
  own_ = &own;
  width_ = width;
  height_ = height;
  if (everyLine) {
    addEveryLine(width, height);
    return segments_;
  }
  indexLines(width, height);
  addBarCells(width, height, map, region, own);
  sortByLine();
  mergeAndWiden(width, height);
  orderCoarseAndFine();
  return segments_;
}

void LinePlanner::addEveryLine(int32_t width, int32_t height) {
  for (int32_t k : grid_.planned) {
    float low = 0, high = 0;
    offsetRange(grid_.directions[k], width, height, &low, &high);
    int32_t first = 0, last = 0;
    grid_.lines(low, high, &first, &last);
    for (int32_t j = first; j <= last; ++j) {
      float t0 = 0, t1 = 0;
      if (clipToFrame(grid_.directions[k], grid_.offset(j), width, height, &t0, &t1))
        segments_.push_back({k, j, t0, t1, 0, 0, 0, true});
    }
  }
}

void LinePlanner::addBarCells(int32_t width, int32_t height, const BarMap& map, Region region,
                              const OwnPassCells& own) {
  // Each bar cell adds its stretch to the lines of the directions that cross its bars.
  const float tolerance = this->tolerance();
  for (int32_t level = 0; level < BarMap::kLevels; ++level) {
    const int32_t size = 1 << level;
    const float area = static_cast<float>(size * size);
    for (int32_t row = 0; row < map.rows(level); ++row) {
      for (int32_t column = 0; column < map.columns(level); ++column) {
        const BarCell& cell = map.cell(level, column, row);
        if (!scansCell(cell, level, column, row)) continue;
        // Bars the frame's own pass tried on luminance get the binarized copy only.
        const bool retried =
            region == Region::kNoBars && own.hadBars(level, column, row, map.columns(level));
        const float x0 = static_cast<float>(column * size * BarMap::kCellWidth);
        const float y0 = static_cast<float>(row * size * BarMap::kCellHeight);
        const float x1 =
            std::min<float>(x0 + size * BarMap::kCellWidth - 1, static_cast<float>(width - 1));
        const float y1 =
            std::min<float>(y0 + size * BarMap::kCellHeight - 1, static_cast<float>(height - 1));
        const FramePoint corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        // Ideal bars, which continue unchanged, count 1; in steps of
        // kStrengthStep, so that a line's sum is exact in whatever order its
        // cells join.
        const float strength =
            std::round(area * 2 * cell.coherence * std::clamp(1 - cell.mismatches, 0.05f, 1.0f) /
                       kStrengthStep) *
            kStrengthStep;
        for (int32_t k : grid_.planned) {
          const LineDirection& d = grid_.directions[k];
          if (directionGap(cell.degrees, d.degrees) > tolerance) continue;
          const LineSpan span = spanOfCorners(d, corners);
          int32_t first = 0, last = 0;
          grid_.lines(span.offset0, span.offset1, &first, &last);
          for (int32_t j = first; j <= last; ++j)
            add({k, j, span.t0, span.t1, area, strength, cell.density, !retried});
        }
      }
    }
  }
}

float LinePlanner::tolerance() const {
  return std::max(90.0f / static_cast<float>(grid_.planned.size()) + kDirectionSlack,
                  kLeastTolerance);
}

bool LinePlanner::scansCell(const BarCell& cell, int32_t level, int32_t column, int32_t row) const {
  return cell.bars && (region_ != Region::kFlat || own_->wasFlat(level, column, row));
}

bool LinePlanner::crossesOtherBars(int32_t direction, int32_t line, float t0, float t1,
                                   const ReportedSymbols& reported, const FrameScan& out) const {
  if (map_ == nullptr) return true;
  const LineDirection& d = grid_.directions[direction];
  const float offset = grid_.offset(line);
  const float tolerance = this->tolerance();
  // The cells the line crosses, at each level, from a margin before the
  // stretch to a margin after it, in steps of half a cell's height.
  for (int32_t level = 0; level < BarMap::kLevels; ++level) {
    const int32_t cellWidth = BarMap::kCellWidth << level,
                  cellHeight = BarMap::kCellHeight << level;
    const float step = static_cast<float>(cellHeight) / 2;
    int32_t lastColumn = -1, lastRow = -1;
    for (float t = t0 - kMarginPixels; t <= t1 + kMarginPixels; t += step) {
      const FramePoint p = pointOnLine(d, offset, t);
      if (!(p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(width_) &&
            p.y < static_cast<float>(height_))) {
        continue;
      }
      const int32_t column = static_cast<int32_t>(p.x) / cellWidth;
      const int32_t row = static_cast<int32_t>(p.y) / cellHeight;
      if ((column == lastColumn && row == lastRow) || column >= map_->columns(level) ||
          row >= map_->rows(level)) {
        continue;
      }
      lastColumn = column;
      lastRow = row;
      const BarCell& cell = map_->cell(level, column, row);
      if (!scansCell(cell, level, column, row) ||
          directionGap(cell.degrees, d.degrees) > tolerance) {
        continue;
      }
      const float x0 = static_cast<float>(column * cellWidth);
      const float y0 = static_cast<float>(row * cellHeight);
      const float x1 = std::min<float>(x0 + cellWidth - 1, static_cast<float>(width_ - 1));
      const float y1 = std::min<float>(y0 + cellHeight - 1, static_cast<float>(height_ - 1));
      if (!reported.meets({x0, y0}, {x1, y1}, out)) return true;
    }
  }
  return false;
}

void LinePlanner::indexLines(int32_t width, int32_t height) {
  const int32_t directionCount = static_cast<int32_t>(grid_.directions.size());
  lineBase_.assign(static_cast<size_t>(directionCount) + 1, 0);
  firstLine_.resize(static_cast<size_t>(directionCount));
  for (int32_t k = 0; k < directionCount; ++k) {
    float low = 0, high = 0;
    offsetRange(grid_.directions[k], width, height, &low, &high);
    int32_t first = 0, last = 0;
    grid_.lines(low, high, &first, &last);
    firstLine_[k] = first;
    lineBase_[k + 1] = lineBase_[k] + std::max(0, last - first + 1);
  }
  lastOnLine_.assign(static_cast<size_t>(lineBase_[directionCount]), -1);
}

int32_t LinePlanner::lineKey(const Segment& seg) const {
  return lineBase_[seg.direction] +
         std::clamp(seg.line - firstLine_[seg.direction], 0,
                    lineBase_[seg.direction + 1] - lineBase_[seg.direction] - 1);
}

void LinePlanner::add(const Segment& seg) {
  // A stretch that meets or nearly meets the last one added to its line joins
  // it now: a frame of bars everywhere adds dozens to each line, which would
  // all join later.
  int32_t& last = lastOnLine_[lineKey(seg)];
  if (last >= 0) {
    Segment& s = segments_[last];
    if (s.line == seg.line && seg.t0 <= s.t1 + kMergeGap && seg.t1 >= s.t0 - kMergeGap) {
      s.t0 = std::min(s.t0, seg.t0);
      join(s, seg);
      return;
    }
  }
  last = static_cast<int32_t>(segments_.size());
  segments_.push_back(seg);
}

void LinePlanner::join(Segment& into, const Segment& seg) {
  into.t1 = std::max(into.t1, seg.t1);
  into.cells += seg.cells;
  into.strength += seg.strength;
  into.density = std::max(into.density, seg.density);
  into.ladder = into.ladder || seg.ladder;
}

void LinePlanner::sortByLine() {
  // A counting sort by line (the frame has a few thousand lines), then along each line.
  const int32_t directionCount = static_cast<int32_t>(grid_.directions.size());
  auto key = [&](const Segment& seg) { return lineKey(seg); };
  bucketStart_.assign(static_cast<size_t>(lineBase_[directionCount]) + 1, 0);
  for (const Segment& seg : segments_) ++bucketStart_[key(seg) + 1];
  for (size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  sorted_.resize(segments_.size());
  bucketNext_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (const Segment& seg : segments_) sorted_[bucketNext_[key(seg)]++] = seg;
  for (size_t b = 0; b + 1 < bucketStart_.size(); ++b) {
    std::sort(sorted_.begin() + bucketStart_[b], sorted_.begin() + bucketStart_[b + 1],
              [](const Segment& a, const Segment& c) { return a.t0 < c.t0; });
  }
  segments_.swap(sorted_);
}

void LinePlanner::mergeAndWiden(int32_t width, int32_t height) {
  // Stretches of one line that meet or nearly meet become one.
  size_t merged = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& next = segments_[i];
    if (merged > 0) {
      Segment& last = segments_[merged - 1];
      if (last.direction == next.direction && last.line == next.line &&
          next.t0 <= last.t1 + kMergeGap) {
        join(last, next);
        continue;
      }
    }
    segments_[merged++] = next;
  }
  segments_.resize(merged);
  // Margins for the quiet zones and the ends of the symbol, within the frame.
  size_t kept = 0;
  for (const Segment& seg : segments_) {
    const float margin = kMarginPixels + kMarginShare * (seg.t1 - seg.t0);
    float t0 = 0, t1 = 0;
    if (!clipToFrame(grid_.directions[seg.direction], grid_.offset(seg.line), width, height, &t0,
                     &t1)) {
      continue;
    }
    Segment clipped = seg;
    clipped.t0 = std::max(t0, seg.t0 - margin);
    clipped.t1 = std::min(t1, seg.t1 + margin);
    if (clipped.t1 - clipped.t0 >= kMinSamples) segments_[kept++] = clipped;
  }
  segments_.resize(kept);
}

void LinePlanner::orderCoarseAndFine() {
  // The stretches most like bars first: they get the retries' budget, and the
  // first symbol is found soonest.
  std::stable_sort(segments_.begin(), segments_.end(),
                   [](const Segment& a, const Segment& b) { return a.strength > b.strength; });
  // Modules of a pixel or two leave few cells, and weak ones, that can never
  // outrank a frame's wide bars, stripes or grilles: stretches of such fine
  // bars take turns with the others, each kind spending in turn the samples
  // the other has spent, so that coarse bars everywhere do not use up the
  // budget before a small symbol is reached.
  sorted_.clear();
  size_t coarse = 0, fine = 0;
  float coarseCost = 0, fineCost = 0;
  auto isFine = [](const Segment& seg) { return seg.density >= kFineDensity; };
  auto skip = [&](size_t& i, bool wanted) {
    while (i < segments_.size() && isFine(segments_[i]) != wanted) ++i;
  };
  skip(coarse, false);
  skip(fine, true);
  while (coarse < segments_.size() || fine < segments_.size()) {
    const bool takeFine =
        fine < segments_.size() && (coarse >= segments_.size() || fineCost <= coarseCost);
    size_t& i = takeFine ? fine : coarse;
    (takeFine ? fineCost : coarseCost) += segments_[i].t1 - segments_[i].t0;
    sorted_.push_back(segments_[i++]);
    skip(i, takeFine);
  }
  segments_.swap(sorted_);
}

}  // namespace kelbar::scan
