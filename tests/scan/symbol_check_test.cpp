// A read held to the bars its digits imply: the layout the scanner derives from
// the decoder's pattern table, the module grid, and the luminance evidence.
#include "scan/reads/symbol_check.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oned/upc_ean_reader.h"
#include "scan/reads/symbol_layout.h"
#include "scan/scanner.h"
#include "tests/oned/upc_ean_row_generator.h"

namespace kelbar::scan {
namespace {

struct Symbol {
  UpcEanSymbology symbology;
  int32_t format;
  std::string digits;
};
const Symbol kSymbols[] = {
    {UpcEanSymbology::kEan13, kFormatEan13, "5901234123457"},
    {UpcEanSymbology::kEan13, kFormatEan13, "4006381333931"},
    {UpcEanSymbology::kUpcA, kFormatUpcA, "036000291452"},
    {UpcEanSymbology::kEan8, kFormatEan8, "96385074"},
    {UpcEanSymbology::kUpcE, kFormatUpcE, "06543217"},
    {UpcEanSymbology::kUpcE, kFormatUpcE, "12345656"},
};

// The layout from the decoder's table against the test generator's own bar codes.
TEST(SymbolLayout, MatchesTheBarCodesOfEveryFormat) {
  for (const Symbol& s : kSymbols) {
    int32_t widths[kMaxSymbolElements];
    const int32_t count = symbolElementWidths(s.format, s.digits, widths);
    const std::vector<int32_t> expected = upcEanModuleRuns(s.symbology, s.digits);
    ASSERT_EQ(count, static_cast<int32_t>(expected.size())) << s.digits;
    int32_t modules = 0;
    for (int32_t k = 0; k < count; ++k) {
      EXPECT_EQ(widths[k], expected[k]) << s.digits << " element " << k;
      modules += widths[k];
    }
    EXPECT_EQ(modules, symbolModules(s.format)) << s.digits;
  }
  int32_t widths[kMaxSymbolElements];
  EXPECT_EQ(symbolElementWidths(kFormatEan13, "590123412345", widths), 0);  // a digit short
  EXPECT_EQ(symbolElementWidths(kFormatUpcE, "26543217", widths), 0);       // number system 2
  EXPECT_EQ(symbolElementWidths(kFormatEan8, "9638507x", widths), 0);
}

// A row of 0/1 samples with `module` samples per module, the runs drawn from
// their left edges so that a module may be fractional, `margin` samples of white
// around; widen adds samples to every bar.
std::vector<uint8_t> drawRow(const std::vector<int32_t>& runs, float module, float growth,
                             int32_t widen, int32_t margin) {
  std::vector<uint8_t> row(static_cast<size_t>(margin), 0);
  float position = 0, m = module;
  bool bar = true;
  for (int32_t run : runs) {
    const float next = position + run * m;
    const int32_t samples =
        static_cast<int32_t>(next + 0.5f) - static_cast<int32_t>(position + 0.5f);
    row.insert(row.end(), static_cast<size_t>(samples + (bar ? widen : -widen)), bar ? 1 : 0);
    position = next;
    m += growth * run;  // the module grows along the symbol: a label seen in perspective
    bar = !bar;
  }
  row.insert(row.end(), static_cast<size_t>(margin), 0);
  return row;
}

bool decodesAndFits(const std::vector<uint8_t>& row, SymbolGrid* grid, std::string* digits) {
  std::vector<uint8_t> copy = row;
  int32_t result[kRowDecodeResultSize];
  if (!decodeRow(copy.data(), static_cast<int32_t>(copy.size()), kAllFormats, true, result))
    return false;
  digits->clear();
  for (int32_t i = 0; i < symbolDigitCount(result[kResultFormat]); ++i)
    *digits += static_cast<char>('0' + result[kResultDigits + i]);
  return fitModuleGrid(row.data(), static_cast<int32_t>(row.size()), result[kResultFormat], *digits,
                       result[kResultLeftX], result[kResultRightX], grid);
}

TEST(ModuleGrid, PrintedSymbolsFitItForwardMirroredWidenedAndInPerspective) {
  for (const Symbol& s : kSymbols) {
    const std::vector<int32_t> runs = upcEanModuleRuns(s.symbology, s.digits);
    struct Case {
      float module, growth;
      int32_t widen;
      bool mirrored;
    } cases[] = {{3, 0, 0, false},
                 {3, 0, 0, true},
                 {2.5f, 0, 0, false},
                 {4, 0, 1, false},
                 {2, 0.012f, 0, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE("module " + std::to_string(c.module) + " growth " + std::to_string(c.growth) +
                   " widen " + std::to_string(c.widen));
      std::vector<uint8_t> row = drawRow(runs, c.module, c.growth, c.widen, 40);
      if (c.mirrored) row = std::vector<uint8_t>(row.rbegin(), row.rend());
      SymbolGrid grid;
      std::string digits;
      ASSERT_TRUE(decodesAndFits(row, &grid, &digits)) << s.digits;
      EXPECT_EQ(grid.reversed, c.mirrored) << s.digits;
      EXPECT_TRUE(gridFits(grid)) << s.digits << " residual " << grid.residual << " stretch "
                                  << grid.stretch;
      EXPECT_NEAR(grid.module, c.module * (1 + c.growth * 45), c.module * 0.6f) << s.digits;
    }
  }
}

// The decoder measures each digit against its own width: left-half digits
// drawn alternately at 3 and 4 samples per module still decode, but their
// edges leave the grid.
TEST(ModuleGrid, DigitsOfUnequalWidthsLeaveIt) {
  const std::vector<int32_t> runs = upcEanModuleRuns(UpcEanSymbology::kEan13, "5901234123457");
  std::vector<uint8_t> row(40, 0);
  bool bar = true;
  for (size_t k = 0; k < runs.size(); ++k) {
    // The start guard, then the six digits of the left half, four runs each.
    const int32_t digit = k < 3 ? -1 : static_cast<int32_t>(k - 3) / 4;
    const int32_t perModule = digit >= 0 && digit < 6 && digit % 2 == 1 ? 4 : 3;
    row.insert(row.end(), static_cast<size_t>(runs[k] * perModule), bar ? 1 : 0);
    bar = !bar;
  }
  row.insert(row.end(), 40, 0);
  SymbolGrid grid;
  std::string digits;
  ASSERT_TRUE(decodesAndFits(row, &grid, &digits));
  EXPECT_EQ(digits, "5901234123457");
  EXPECT_FALSE(gridFits(grid)) << "residual " << grid.residual;
}

// Luminance drawn from a row: 200 for white, 30 for black, softened at edges.
std::vector<uint8_t> luminanceOf(const std::vector<uint8_t>& row) {
  std::vector<uint8_t> lum(row.size());
  for (size_t i = 0; i < row.size(); ++i) lum[i] = row[i] ? 30 : 200;
  return lum;
}

TEST(LuminanceCheck, WantsQuietZonesAndTheDigitsEdges) {
  const std::vector<int32_t> runs = upcEanModuleRuns(UpcEanSymbology::kEan8, "96385074");
  const std::vector<uint8_t> row = drawRow(runs, 3, 0, 0, 30);
  SymbolGrid grid;
  std::string digits;
  ASSERT_TRUE(decodesAndFits(row, &grid, &digits));
  std::vector<uint8_t> lum = luminanceOf(row);
  LuminanceEvidence e =
      checkLuminance(lum.data(), static_cast<int32_t>(lum.size()), grid, false, 5);
  EXPECT_TRUE(e.holds) << e.failure;
  EXPECT_EQ(e.missingEdges, 0);
  // Inverted, the same luminance is light bars on a dark ground: it fails.
  EXPECT_FALSE(checkLuminance(lum.data(), static_cast<int32_t>(lum.size()), grid, true, 5).holds);

  // A dark mark three modules before the start guard: no quiet zone.
  std::vector<uint8_t> marked = lum;
  for (int32_t i = grid.edges[0] - 12; i < grid.edges[0] - 6; ++i) marked[i] = 30;
  e = checkLuminance(marked.data(), static_cast<int32_t>(marked.size()), grid, false, 5);
  EXPECT_FALSE(e.holds);
  EXPECT_STREQ(e.failure, "no quiet zone on the luminance");

  // The luminance of a symbol whose second digit differs (8 for 6): the binarized
  // row the grid came from says one thing, the luminance another.
  const std::vector<uint8_t> other =
      drawRow(upcEanModuleRuns(UpcEanSymbology::kEan8, "98385071"), 3, 0, 0, 30);
  ASSERT_EQ(other.size(), row.size());
  lum = luminanceOf(other);
  EXPECT_FALSE(checkLuminance(lum.data(), static_cast<int32_t>(lum.size()), grid, false, 5).holds);
}

// A symbol the frame's edge cuts off just past its end guard (a close-up): the
// quiet zone there is not to be seen. An EAN-13 symbol, which no longer one
// holds, passes on what shows of it; an EAN-8 symbol, which may be the end of
// a longer one, does not, nor does either where the samples end short of the
// frame's edge.
TEST(LuminanceCheck, AQuietZoneCutOffByTheFramesEdge) {
  for (const Symbol& s : {kSymbols[0], kSymbols[3]}) {
    const std::vector<int32_t> runs = upcEanModuleRuns(s.symbology, s.digits);
    const std::vector<uint8_t> whole = drawRow(runs, 3, 0, 0, 30);
    // The row ends a module and a half past the end guard's last bar.
    const std::vector<uint8_t> row(whole.begin(), whole.end() - 30 + 4);
    SymbolGrid grid;
    std::string digits;
    ASSERT_TRUE(decodesAndFits(row, &grid, &digits)) << s.digits;
    const std::vector<uint8_t> lum = luminanceOf(row);
    const int32_t count = static_cast<int32_t>(lum.size());
    const bool longSymbol = s.format == kFormatEan13;
    const LuminanceEvidence cut = checkLuminance(lum.data(), count, grid, false, 5, false, true);
    EXPECT_EQ(cut.holds, longSymbol) << s.digits << ": " << cut.failure;
    const LuminanceEvidence uncut = checkLuminance(lum.data(), count, grid, false, 5);
    EXPECT_FALSE(uncut.holds) << s.digits;
    EXPECT_STREQ(uncut.failure, "no quiet zone on the luminance") << s.digits;
  }
}

// How a symbol comes out along a line in a photograph: `module` samples per
// module in its middle, bars wider than nominal by `spread` modules (ink
// spread, exposure; narrower where negative), the line across a label in
// perspective (the module at the far end `perspective` times the near one's)
// or round a cylinder (`wrap` radians on either side of the middle), and blur.
struct Print {
  const char* what;
  float module = 4, spread = 0, perspective = 1, wrap = 0, blur = 0;
  float crumple = 0;  // the print moved along the line by up to this many modules, in a wave
};

// The luminance of the print (ink 30, paper 200; each sample the mean over its
// width, then blurred by a Gaussian of `blur` modules), with `margin` samples
// of paper on either side, and the row binarized at the middle grey.
struct PrintedLine {
  std::vector<uint8_t> luminance, row;
};

PrintedLine printLine(const std::vector<int32_t>& runs, const Print& p, int32_t margin) {
  int32_t modules = 0;
  for (int32_t run : runs) modules += run;
  // Where the print puts a place m modules into the symbol, in samples.
  const float c = 1 / std::sqrt(p.perspective) - 1;
  auto place = [&](float m) {
    float u = m / static_cast<float>(modules);
    u = u * (1 + c) / (1 + c * u);
    if (p.wrap > 0) u = 0.5f + 0.5f * std::sin(p.wrap * (2 * u - 1)) / std::sin(p.wrap);
    // Scaled so that the middle has `module` samples per module; a crumpled
    // label moves the print along by a wave of 30 modules.
    const float middle = p.wrap > 0 ? p.wrap / std::sin(p.wrap) : 1;
    const float wave = p.crumple * std::sin(2 * kPi<float> * m / 30);
    return static_cast<float>(margin) +
           (u * static_cast<float>(modules) + wave) * p.module / middle;
  };
  std::vector<std::pair<float, float>> bars;
  float m = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    if (k % 2 == 0) bars.push_back({place(m - p.spread / 2), place(m + runs[k] + p.spread / 2)});
    m += static_cast<float>(runs[k]);
  }
  const int32_t count =
      static_cast<int32_t>(std::ceil(place(static_cast<float>(modules)))) + margin;
  std::vector<float> ink(static_cast<size_t>(count), 0);
  for (const auto& [from, to] : bars) {
    for (int32_t i = static_cast<int32_t>(from); i < count && i < to; ++i)
      ink[i] += std::min<float>(to, i + 1) - std::max<float>(from, i);
  }
  const float sigma = p.blur * p.module;
  const int32_t radius = static_cast<int32_t>(std::ceil(3 * sigma));
  PrintedLine line;
  for (int32_t i = 0; i < count; ++i) {
    float sum = 0, weights = 0;
    for (int32_t k = -radius; k <= radius; ++k) {
      const float w = sigma > 0 ? std::exp(-0.5f * k * k / (sigma * sigma)) : 1;
      sum += w * (i + k >= 0 && i + k < count ? ink[i + k] : 0);
      weights += w;
    }
    const float level = 200 - 170 * sum / weights;
    line.luminance.push_back(static_cast<uint8_t>(std::lround(level)));
    line.row.push_back(level < 115 ? 1 : 0);
  }
  return line;
}

// What real prints do to a symbol leaves its edges on one smooth grid the
// digits imply, bars and spaces where they belong on the luminance.
TEST(LuminanceCheck, HoldsOnInkSpreadCurvedLabelsPerspectiveAndBlur) {
  const Print prints[] = {
      {"clean", 3},
      {"bars wider by 0.3 module", 6, 0.3f},
      {"bars narrower by 0.3 module", 6, -0.3f},
      {"far end 15 % narrower", 3, 0, 0.85f},
      {"round a cylinder, 50 degrees either side", 4, 0, 1, 0.87f},
      {"cylinder, perspective and ink spread", 6, 0.25f, 0.9f, 0.7f},
      {"blur of half a module", 3, 0, 1, 0, 0.5f},
      {"blur and bars wider by 0.3 module", 6, 0.3f, 1, 0, 0.4f},
      {"crumpled, half a module off the smooth grid", 4, 0, 1, 0, 0.3f, 0.5f},
  };
  for (const Symbol& s : kSymbols) {
    for (const Print& p : prints) {
      SCOPED_TRACE(s.digits + ", " + p.what);
      const PrintedLine line = printLine(upcEanModuleRuns(s.symbology, s.digits), p, 60);
      SymbolGrid grid;
      std::string digits;
      ASSERT_TRUE(decodesAndFits(line.row, &grid, &digits));
      EXPECT_EQ(digits, s.digits);
      EXPECT_TRUE(gridFits(grid)) << "residual " << grid.residual << " stretch " << grid.stretch
                                  << " widening " << grid.widening;
      const LuminanceEvidence e = checkLuminance(
          line.luminance.data(), static_cast<int32_t>(line.luminance.size()), grid, false, 5);
      EXPECT_TRUE(e.holds) << e.failure << ", edges off by " << e.edgeResidual << " local "
                           << e.localResidual;
    }
  }
}

// Printed alike, a symbol of other digits (one differs) still shows on the
// luminance that it is not the read: its edges are a module off the grid.
TEST(LuminanceCheck, TurnsDownTheLuminanceOfOtherDigitsPrintedAlike) {
  const Print prints[] = {
      {"clean", 3},
      {"bars wider by 0.3 module", 6, 0.3f},
      {"round a cylinder", 4, 0, 1, 0.87f},
      {"blur of half a module", 3, 0, 1, 0, 0.5f},
      {"crumpled", 4, 0, 1, 0, 0.3f, 0.5f},
  };
  const std::vector<int32_t> read = upcEanModuleRuns(UpcEanSymbology::kEan13, "5901234123457");
  for (const char* printed : {"5901234123464", "5901239123452", "5801234123450"}) {
    for (const Print& p : prints) {
      SCOPED_TRACE(std::string(printed) + ", " + p.what);
      const PrintedLine readLine = printLine(read, p, 60);
      const PrintedLine printedLine =
          printLine(upcEanModuleRuns(UpcEanSymbology::kEan13, printed), p, 60);
      ASSERT_EQ(readLine.row.size(), printedLine.row.size());
      SymbolGrid grid;
      std::string digits;
      ASSERT_TRUE(decodesAndFits(readLine.row, &grid, &digits));
      const LuminanceEvidence e =
          checkLuminance(printedLine.luminance.data(),
                         static_cast<int32_t>(printedLine.luminance.size()), grid, false, 5);
      EXPECT_FALSE(e.holds);
      EXPECT_STREQ(e.failure, "edges of its digits not on the luminance");
    }
  }
}

}  // namespace
}  // namespace kelbar::scan
