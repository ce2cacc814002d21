// Line planning on drawn frames: the stretches cross the bars with room for a
// symbol's quiet zones, only in directions across them, coarse and fine bars
// take turns, the retries' regions leave out what the frame's own pass saw, and a
// stretch beside a symbol already read needs bars of its own.
#include "scan/lines/line_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "scan/frame/own_pass_cells.h"
#include "scan/frame/pass_frame.h"
#include "scan/lines/line_grid.h"
#include "scan/lines/line_sampler.h"
#include "scan/reads/line_probe.h"
#include "scan/reads/reported_symbols.h"
#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

// An upright EAN-13 of 2-pixel modules (fine bars) at (200, 240), 190 pixels
// from guard to guard, beside wide upright stripes (coarse bars) on the right.
SyntheticFrame symbolBesideStripes() {
  SyntheticFrame frame = blankFrame(800, 480, 200);
  SymbolPlacement place;
  place.centreX = 200;
  place.centreY = 240;
  place.degrees = 0;
  place.height = 120;
  drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931", place);
  for (int32_t y = 60; y < 420; ++y) {
    for (int32_t x = 480; x < 780; ++x) {
      if (x % 16 < 8) frame.pixels[static_cast<size_t>(y) * frame.width + x] = 40;
    }
  }
  return frame;
}

struct Plan {
  LineGrid grid{12, 5};
  SyntheticFrame frame = symbolBesideStripes();
  PassFrame plane;
  OwnPassCells own;
  LinePlanner planner{grid};

  Plan() {
    plane.start(frame.pixels.data(), frame.width, frame.height, PassKind{});
    plane.buildMap();
    own.record(plane.map());
  }
  std::vector<Segment> plan(Region region, bool everyLine = false) {
    return planner.plan(frame.width, frame.height, everyLine, plane.map(), region, own);
  }
  // Whether the segment's line crosses (x, y) between its ends.
  bool crosses(const Segment& s, float x, float y) const {
    const LineDirection& d = grid.directions[s.direction];
    const float t = lineParameter(d, {x, y});
    return std::fabs(lineOffset(d, {x, y}) - grid.offset(s.line)) <= grid.spacing / 2.0f &&
           t >= s.t0 && t <= s.t1;
  }
};

TEST(LinePlan, StretchesCrossTheBarsWithRoomForQuietZones) {
  Plan p;
  const std::vector<Segment> segments = p.plan(Region::kWhole);
  ASSERT_FALSE(segments.empty());
  // The guard centres lie 92 modules apart; a symbol needs 7 modules of quiet
  // zone past each: a row through the symbol's middle is planned across all of it.
  bool across = false;
  for (const Segment& s : segments) {
    float t0 = 0, t1 = 0;
    ASSERT_TRUE(clipToFrame(p.grid.directions[s.direction], p.grid.offset(s.line), p.frame.width,
                            p.frame.height, &t0, &t1));
    EXPECT_GE(s.t0, t0);
    EXPECT_LE(s.t1, t1);
    EXPECT_GE(s.t1 - s.t0, kMinSamples);
    // No line along the bars, nor near it, reaches the symbol or the stripes.
    const float degrees = p.grid.directions[s.direction].degrees;
    if (degrees >= 45 && degrees <= 135) {
      EXPECT_FALSE(p.crosses(s, 200, 240) || p.crosses(s, 630, 240)) << degrees;
    }
    across = across || (s.direction == 0 && p.crosses(s, 200 - 92 - 14, 240) &&
                        p.crosses(s, 200 + 92 + 14, 240));
  }
  EXPECT_TRUE(across);
}

TEST(LinePlan, CoarseAndFineBarsTakeTurns) {
  Plan p;
  const std::vector<Segment> segments = p.plan(Region::kWhole);
  // The stripes are stronger bars than the symbol's; yet neither kind gets
  // ahead of the other by more than a stretch's length of samples.
  float fine = 0, coarse = 0, longest = 0;
  bool anyFine = false, anyCoarse = false;
  for (const Segment& s : segments) {
    const bool isFine = s.density >= kFineDensity;
    (isFine ? fine : coarse) += s.t1 - s.t0;
    anyFine = anyFine || isFine;
    anyCoarse = anyCoarse || !isFine;
    longest = std::max(longest, s.t1 - s.t0);
    if (fine > 0 && coarse > 0) {
      ASSERT_LE(std::fabs(fine - coarse), longest) << "after " << fine << " and " << coarse;
    }
    if (std::min(fine, coarse) > 0 && (fine > 3000 || coarse > 3000)) break;
  }
  EXPECT_TRUE(anyFine && anyCoarse);
}

TEST(LinePlan, RetriesLeaveOutWhatTheOwnPassSaw) {
  Plan p;
  // The stretched pass looks only where the own pass was flat: not across
  // the symbol, which its binarization showed.
  for (const Segment& s : p.plan(Region::kFlat)) EXPECT_FALSE(p.crosses(s, 200, 240));
  // The smoothed pass decodes the own pass's bars on the binarized copy only.
  const std::vector<Segment> noBars = p.plan(Region::kNoBars);
  EXPECT_FALSE(noBars.empty());
  for (const Segment& s : noBars) EXPECT_FALSE(s.ladder);
  // Every line everywhere: each whole line once, luminance retries allowed.
  size_t lines = 0;
  for (const LineDirection& d : p.grid.directions) {
    float low = 0, high = 0;
    offsetRange(d, p.frame.width, p.frame.height, &low, &high);
    int32_t first = 0, last = 0;
    p.grid.lines(low, high, &first, &last);
    lines += static_cast<size_t>(last - first + 1);
  }
  const std::vector<Segment> every = p.plan(Region::kWhole, true);
  EXPECT_LE(every.size(), lines);
  EXPECT_GE(every.size(), lines - 2 * p.grid.directions.size());
  for (const Segment& s : every) EXPECT_TRUE(s.ladder);
}

TEST(LinePlan, StretchesBesideAReadSymbolNeedBarsOfTheirOwn) {
  Plan p;
  p.plan(Region::kWhole);
  const ScanOptions options;
  const LineSampler sampler;
  LineProbe probe(options, sampler);
  ReportedSymbols reported(options, p.grid, probe);
  FrameScan out;
  out.symbols.emplace_back();
  out.symbols.back().module = 2;
  // The symbol, read along the rows from guard to guard over its height.
  reported.add(0, 200 - 95, 200 + 95, 180, 300);
  struct Case {
    float t0, t1;
    bool expected;
  };
  const Case cases[] = {
      {0, 95, false},     // its margin before it, up to the frame's edge
      {305, 340, false},  // its margin after it, short of the stripes
      {305, 700, true},   // on to the stripes
  };
  // Row 237 runs through the symbol's middle and the stripes.
  for (const Case& c : cases) {
    EXPECT_EQ(p.planner.crossesOtherBars(0, 47, c.t0, c.t1, reported, out), c.expected)
        << c.t0 << " to " << c.t1;
  }
  // Without the symbol, its own bars lead a stretch beside it.
  reported.clear();
  EXPECT_TRUE(p.planner.crossesOtherBars(0, 47, 0, 95, reported, out));
}

}  // namespace
}  // namespace kelbar::scan
