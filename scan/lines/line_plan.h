#pragma once
// Which stretches of which scan lines a pass decodes, and in what order: every
// cell of the bar map that shows bars adds its stretch to the lines of the
// directions across its bars; stretches of one line that meet become one, gain
// margins for their quiet zones, and are ordered by how much they look like
// bars, coarse and fine bars taking turns so that neither uses up the budget.
#include <cstdint>
#include <vector>

#include "scan/frame/bar_map.h"
#include "scan/frame/own_pass_cells.h"
#include "scan/lines/line_grid.h"
#include "scan/reads/reported_symbols.h"
#include "scan/scanner.h"

namespace kelbar::scan {

// Bars changing this often per pixel or more have modules of three pixels or less.
constexpr float kFineDensity = 0.2f;

// A stretch of one scan line to decode: line `line` of direction `direction`,
// parameters t0 to t1, over `cells` cells that show bars.
struct Segment {
  int32_t direction, line;
  float t0, t1;
  float cells;     // level-0 cells of bars it crosses (a larger cell counts for its area)
  float strength;  // how much they look like bars, summed
  float density;   // the most changes per pixel among them
  bool ladder;     // whether luminance retries may follow the binarized attempt
};

class LinePlanner {
 public:
  explicit LinePlanner(const LineGrid& grid) : grid_(grid) {}

  // The stretches to decode in a width x height frame, in order: whole lines
  // everywhere when `everyLine`, else those across the bar map's cells of bars
  // in `region` (the own pass's cells tell where it is).
  const std::vector<Segment>& plan(int32_t width, int32_t height, bool everyLine, const BarMap& map,
                                   Region region, const OwnPassCells& own);

  // The last plan's stretches.
  const std::vector<Segment>& segments() const { return segments_; }

  // Whether the stretch t0 to t1 of line `line` of `direction`, left of a
  // stretch of the last plan once the symbols `reported` holds (of `out`) are
  // cut out of it, crosses a cell of bars that plan scans it for and that
  // stays clear of those symbols: the bars of the others may be the symbols'
  // own, and the stretch would read them again or the margins around them.
  bool crossesOtherBars(int32_t direction, int32_t line, float t0, float t1,
                        const ReportedSymbols& reported, const FrameScan& out) const;

 private:
  void addEveryLine(int32_t width, int32_t height);
  void addBarCells(int32_t width, int32_t height, const BarMap& map, Region region,
                   const OwnPassCells& own);
  // Where each direction's lines begin among all lines, for lineKey.
  void indexLines(int32_t width, int32_t height);
  // The index of a segment's line among all lines (lines off the frame share
  // the first or the last of their direction).
  int32_t lineKey(const Segment& seg) const;
  // Adds a cell's stretch to its line.
  void add(const Segment& seg);
  // Stretch `seg` into `into`, which begins no later.
  static void join(Segment& into, const Segment& seg);
  // By line, then along each line.
  void sortByLine();
  void mergeAndWiden(int32_t width, int32_t height);
  void orderCoarseAndFine();
  // How far a cell's direction across its bars may lie from a planned one.
  float tolerance() const;
  // Whether the plan scans cell (column, row) of `level` in `region`.
  bool scansCell(const BarCell& cell, int32_t level, int32_t column, int32_t row) const;

  const LineGrid& grid_;
  // The last plan's map, region and own pass's cells.
  const BarMap* map_ = nullptr;
  Region region_ = Region::kWhole;
  const OwnPassCells* own_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  std::vector<Segment> segments_, sorted_;
  // Per direction, its first line and where its lines begin among all lines;
  // per line, where its segments begin after sorting.
  std::vector<int32_t> firstLine_, lineBase_, bucketStart_, bucketNext_;
  std::vector<int32_t> lastOnLine_;  // per line, its segment added last; -1 for none
};

}  // namespace kelbar::scan
