// Short reads held against the long reads of the same frame: the half of an
// EAN-13 symbol read as UPC-E is turned down, a UPC-E symbol printed beside an
// EAN-13 one is kept.
#include "scan/reads/longer_symbols.h"

#include <gtest/gtest.h>

#include "oned/upc_ean_reader.h"

namespace kelbar::scan {
namespace {

LinearRead read(int32_t format, const char* digits, float x0, float y0, float x1, float y1,
                float module) {
  LinearRead r;
  r.format = format;
  r.digits = digits;
  r.startX = x0;
  r.startY = y0;
  r.endX = x1;
  r.endY = y1;
  r.module = module;
  return r;
}

// An EAN-13 symbol of 4-pixel modules read on a line at 120 degrees, turned
// down for want of agreeing lines, from (592, 660) to (772, 348).
const LinearRead kLong = read(kFormatEan13, "7615993270465", 592.3f, 660.1f, 772.3f, 348.3f, 3.9f);

struct Case {
  const char* what;
  LinearRead shortRead;
  bool turnedDown;
};

TEST(LongerSymbols, ShortReadsThatShareAGuardWithALongReadAreTurnedDown) {
  const Case cases[] = {
      // Its left half on a line 15 degrees off, from the same start guard.
      {"left half", read(kFormatUpcE, "16159937", 590.6f, 658.1f, 717.5f, 531.2f, 3.9f), true},
      // Its right half read backwards, from the long symbol's end guard.
      {"right half", read(kFormatUpcE, "03270463", 773.5f, 350.0f, 688.0f, 508.0f, 3.9f), true},
      // A symbol printed beside it, its start guard 16 modules past the end guard.
      {"beside", read(kFormatUpcE, "16159937", 803.5f, 294.2f, 893.5f, 138.4f, 3.9f), false},
      // A guard near the long one's but on a line across it: not the same symbol.
      {"across", read(kFormatUpcE, "16159937", 590.6f, 658.1f, 768.0f, 760.0f, 3.9f), false},
      // The long formats are never parts.
      {"UPC-A", read(kFormatUpcA, "036000291452", 590.6f, 658.1f, 772.3f, 348.3f, 3.9f), false},
  };
  for (const Case& c : cases) {
    FrameScan scan;
    scan.unconfirmed.push_back(kLong);
    scan.symbols.push_back(c.shortRead);
    turnDownPartsOfLongerSymbols(scan);
    EXPECT_EQ(scan.symbols.empty(), c.turnedDown) << c.what;
    if (c.turnedDown) {
      ASSERT_EQ(scan.unconfirmed.size(), 2u) << c.what;
      EXPECT_EQ(scan.unconfirmed.back().rejection, "part of a longer symbol") << c.what;
    }
  }
}

// The left half read on a line further along the bars (there the right half's
// bars end, in perspective or past a fold) belongs to the long symbol as far as
// the lines that read it reach; a symbol printed further along lies beyond them.
TEST(LongerSymbols, APartFurtherAlongTheBarsWithinTheLinesThatReadTheLongOne) {
  // Read on a line at 15 degrees, its agreeing lines reaching 60 pixels further along the bars.
  LinearRead whole = read(kFormatEan13, "6603860217379", 575.1f, 347.7f, 892.9f, 432.9f, 3.6f);
  whole.spread = whole.acrossHigh = 60;
  const struct {
    float alongBars;
    bool turnedDown;
  } cases[] = {{0, true}, {56, true}, {-40, true}, {150, false}, {-120, false}};
  for (const auto& c : cases) {
    // Along the bars: perpendicular to the reading direction.
    const float nx = -0.2588f * c.alongBars, ny = 0.9659f * c.alongBars;
    FrameScan scan;
    scan.symbols.push_back(whole);
    scan.symbols.push_back(
        read(kFormatUpcE, "16038606", 575.1f + nx, 347.7f + ny, 739.5f + nx, 391.8f + ny, 3.6f));
    turnDownPartsOfLongerSymbols(scan);
    EXPECT_EQ(scan.symbols.size(), c.turnedDown ? 1u : 2u) << c.alongBars;
  }
}

TEST(LongerSymbols, AReportedLongSymbolCountsAndStaysReported) {
  FrameScan scan;
  scan.symbols.push_back(kLong);
  scan.symbols.push_back(read(kFormatUpcE, "16159937", 590.6f, 658.1f, 717.5f, 531.2f, 3.9f));
  turnDownPartsOfLongerSymbols(scan);
  ASSERT_EQ(scan.symbols.size(), 1u);
  EXPECT_EQ(scan.symbols[0].format, kFormatEan13);
  EXPECT_EQ(scan.unconfirmed.size(), 1u);
}

}  // namespace
}  // namespace kelbar::scan
