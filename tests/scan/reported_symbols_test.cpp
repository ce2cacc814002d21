// The stretches of line left to decode around a reported symbol: a line across
// it keeps only what lies outside it and a margin of two modules, a line beside
// it keeps all, and pieces too short to hold a symbol go.
#include "scan/reads/reported_symbols.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scan/lines/line_grid.h"
#include "scan/lines/line_sampler.h"
#include "scan/reads/line_probe.h"

namespace kelbar::scan {
namespace {

using Pieces = std::vector<std::pair<float, float>>;

TEST(ReportedSymbols, LinesAreDecodedOnlyOutsideReportedSymbols) {
  const ScanOptions options;
  const LineGrid grid(12, 5);  // direction 0 along the rows, 6 down the columns
  const LineSampler sampler;
  LineProbe probe(options, sampler);
  ReportedSymbols reported(options, grid, probe);
  FrameScan out;
  out.symbols.emplace_back();
  out.symbols.back().module = 2;
  // Read on rows 50 to 70, from x = 100 to 300.
  reported.add(0, 100, 300, 50, 70);

  struct Case {
    int32_t direction, line;
    float t0, t1;
    Pieces expected;
  };
  const Case cases[] = {
      // Row 52, across the symbol: cut at two modules past either end.
      {0, 10, 0, 639, {{0, 96}, {304, 639}}},
      // Row 72 lies within a line's spacing of the outermost row that read it.
      {0, 14, 0, 639, {{0, 96}, {304, 639}}},
      // Row 102, beside it: whole.
      {0, 20, 0, 639, {{0, 639}}},
      // The column x = 198 (offset -198), down across it: cut between rows 45 and 75.
      {6, -40, 0, 479, {{0, 45}, {75, 479}}},
      // The column x = 403, past its end: whole.
      {6, -81, 0, 479, {{0, 479}}},
      // A row starting near the symbol's start keeps no piece too short to hold one.
      {0, 10, 70, 639, {{304, 639}}},
  };
  for (const Case& c : cases) {
    const Pieces& pieces = reported.outside(c.direction, c.line, c.t0, c.t1, out);
    ASSERT_EQ(pieces.size(), c.expected.size()) << c.direction << " " << c.line;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_NEAR(pieces[i].first, c.expected[i].first, 1e-3f) << c.direction << " " << c.line;
      EXPECT_NEAR(pieces[i].second, c.expected[i].second, 1e-3f) << c.direction << " " << c.line;
    }
  }
  // A new frame forgets them.
  reported.clear();
  EXPECT_EQ(reported.outside(0, 10, 0, 639, FrameScan()).size(), 1u);
}

}  // namespace
}  // namespace kelbar::scan
