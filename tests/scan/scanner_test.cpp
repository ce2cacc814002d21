// The scanner on drawn frames: symbols at any angle, several in one frame,
// light bars on a dark ground, the confirmation that wants agreeing lines
// spread over a symbol's height, the budget of a frame of bars everywhere, and
// frames handed over with gaps between rows or one after another.
#include "scan/scanner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oned/upc_ean_reader.h"
#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

SymbolPlacement placeAt(float x, float y, float module, float degrees, float height) {
  SymbolPlacement p;
  p.centreX = x;
  p.centreY = y;
  p.module = module;
  p.degrees = degrees;
  p.height = height;
  return p;
}

// Turned by any angle, off the scan directions too, a symbol reads with its
// guard centres where they were drawn.
TEST(Scanner, ReadsASymbolTurnedByAnyAngleWhereItIs) {
  Scanner scanner{ScanOptions{}};
  for (float degrees :
       {0.0f, 8.0f, 22.0f, 37.0f, 45.0f, 63.0f, 90.0f, 111.0f, 142.0f, 171.0f, 200.0f, 333.0f}) {
    SyntheticFrame frame = blankFrame(480, 400, 110);
    const DrawnSymbol drawn = drawSymbol(frame, UpcEanSymbology::kEan13, "5901234123457",
                                         placeAt(230, 210, 2, degrees, 90));
    const FrameScan scan = scanner.scan(frame.view());
    ASSERT_EQ(scan.symbols.size(), 1u) << degrees;
    const LinearRead& r = scan.symbols[0];
    EXPECT_EQ(r.format, kFormatEan13);
    EXPECT_EQ(r.digits, "5901234123457");
    // The line that read it crosses the symbol, not always through its centre:
    // the guard centres lie on the drawn guards' lines through the bars.
    const float dx = std::cos(degrees * kPi<float> / 180),
                dy = std::sin(degrees * kPi<float> / 180);
    auto along = [&](float x, float y) { return (x - 230) * dx + (y - 210) * dy; };
    EXPECT_NEAR(along(r.startX, r.startY), along(drawn.startX, drawn.startY), 3) << degrees;
    EXPECT_NEAR(along(r.endX, r.endY), along(drawn.endX, drawn.endY), 3) << degrees;
    EXPECT_NEAR(r.module, 2, 0.2f) << degrees;
    EXPECT_GE(r.agreeingLines, 2);
  }
}

TEST(Scanner, ReportsEverySymbolAndStopsAtTheFirstWhenAsked) {
  SyntheticFrame frame = blankFrame(640, 480, 120);
  drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931", placeAt(170, 130, 2, 10, 80));
  drawSymbol(frame, UpcEanSymbology::kEan8, "96385074", placeAt(470, 130, 2.5f, 80, 70));
  // Two of the same digits side by side are two symbols.
  drawSymbol(frame, UpcEanSymbology::kUpcE, "06543217", placeAt(170, 360, 2.5f, 0, 60));
  drawSymbol(frame, UpcEanSymbology::kUpcE, "06543217", placeAt(470, 360, 2.5f, 0, 60));
  FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
  ASSERT_EQ(scan.symbols.size(), 4u);
  int32_t upcE = 0;
  for (const LinearRead& r : scan.symbols) upcE += r.digits == "06543217";
  EXPECT_EQ(upcE, 2);

  ScanOptions first;
  first.first = true;
  scan = Scanner{first}.scan(frame.view());
  EXPECT_EQ(scan.symbols.size(), 1u);
}

// The lines leave out the cells of a QR symbol found, and no more: a 1D symbol
// whose quiet zone touches the QR symbol's reads, beside a symbol square-on and
// along the edge of one turned by 45 degrees, where the square's bounds reach
// far past it.
TEST(Scanner, ReadsA1DSymbolBesideAQrSymbol) {
  struct Case {
    float qrDegrees;
    UpcEanSymbology symbology;
    const char* digits;
    float x, y, degrees;  // the 1D symbol's centre and reading direction
  } cases[] = {
      {0, UpcEanSymbology::kEan13, "4006381333931", 322, 240, 0},
      {45, UpcEanSymbology::kEan8, "96385074", 272, 188, 45},
  };
  for (const Case& c : cases) {
    SyntheticFrame frame = blankFrame(640, 480, 200);
    // 25 modules of 4 pixels and 4 of quiet zone: 66 pixels from the centre to its edge.
    QrPlacement place =
        squareQr(25, c.qrDegrees == 0 ? 150 : 200, c.qrDegrees == 0 ? 240 : 260, 4, c.qrDegrees);
    QrCentre centres[3];
    drawQr(frame, qrModules(25, 5), 25, place, centres);
    drawSymbol(frame, c.symbology, c.digits, placeAt(c.x, c.y, 2, c.degrees, 60));
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    EXPECT_EQ(scan.qrSymbols.size(), 1u) << c.qrDegrees;
    ASSERT_EQ(scan.symbols.size(), 1u) << c.qrDegrees;
    EXPECT_EQ(scan.symbols[0].digits, c.digits) << c.qrDegrees;
  }
}

TEST(Scanner, ReadsLightBarsOnADarkGroundOnlyWhenAsked) {
  SyntheticFrame frame = blankFrame(400, 300, 40);
  SymbolPlacement place = placeAt(200, 150, 2.5f, 20, 90);
  place.ink = 220;
  place.paper = 35;
  drawSymbol(frame, UpcEanSymbology::kUpcA, "036000291452", place);
  FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
  ASSERT_EQ(scan.symbols.size(), 1u);
  EXPECT_TRUE(scan.symbols[0].inverted);
  EXPECT_EQ(scan.symbols[0].digits, "036000291452");
  ScanOptions plain;
  plain.inverted = false;
  EXPECT_TRUE(Scanner{plain}.scan(frame.view()).symbols.empty());
}

// A strip of bars a few pixels high decodes on neighbouring lines, which share
// one piece of print; the agreeing lines must lie six modules apart.
TEST(Scanner, ConfirmsOnlyWithLinesSpreadOverTheSymbol) {
  for (float height : {7.0f, 60.0f}) {
    SyntheticFrame frame = blankFrame(400, 300, 120);
    drawSymbol(frame, UpcEanSymbology::kEan8, "96385074", placeAt(200, 150, 2, 0, height));
    ScanOptions options;
    options.everyLine = true;  // every line: the short strip is met on several
    options.directions = 1;
    const FrameScan scan = Scanner{options}.scan(frame.view());
    if (height < 10) {
      EXPECT_TRUE(scan.symbols.empty()) << height;
      ASSERT_FALSE(scan.unconfirmed.empty());
      EXPECT_EQ(scan.unconfirmed[0].rejection, "too few lines agree");
    } else {
      ASSERT_EQ(scan.symbols.size(), 1u) << height;
      EXPECT_GE(scan.symbols[0].spread, 6 * 2);
    }
    ScanOptions unguarded = options;
    unguarded.confirmRows = 1;
    EXPECT_EQ(Scanner{unguarded}.scan(frame.view()).symbols.size(), 1u) << height;
  }
}

// A symbol hardly taller than the spread its confirmation wants: the lines that
// agree may lie on either side of the read, at any offset, not only a whole
// gap of lines away.
TEST(Scanner, ConfirmsAShortSymbolWithLinesOnEitherSide) {
  for (float height : {20.0f, 24.0f}) {
    SyntheticFrame frame = blankFrame(400, 300, 120);
    drawSymbol(frame, UpcEanSymbology::kEan8, "96385074", placeAt(200, 150, 2, 0, height));
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    ASSERT_EQ(scan.symbols.size(), 1u) << height;
    EXPECT_EQ(scan.symbols[0].digits, "96385074");
    EXPECT_GE(scan.symbols[0].spread, 6 * 2) << height;
  }
}

// Bars cut short, as many printed symbols have them: a sixth of the symbol's
// width and less, turned a little off the scan directions (as far as lines
// six modules apart still cross the whole symbol), read at every effort.
TEST(Scanner, ReadsSymbolsWhoseBarsAreCutShort) {
  ScanOptions fast, thorough;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  const struct { float modulesTall, degrees; } cases[] = {{12, 1.5f}, {16, 4}};
  for (const auto& c : cases) {
    SyntheticFrame frame = blankFrame(640, 360, 140);
    drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931",
               placeAt(320, 180, 3, c.degrees, 3 * c.modulesTall));
    for (const ScanOptions& options : {fast, ScanOptions{}, thorough}) {
      const FrameScan scan = Scanner{options}.scan(frame.view());
      ASSERT_EQ(scan.symbols.size(), 1u) << c.modulesTall;
      EXPECT_EQ(scan.symbols[0].digits, "4006381333931");
    }
  }
}

// The right half of an EAN-13 symbol whose bars end a third of the way down (a
// torn label, a fold): lines across the lower part read its left half, centre
// guard and the paper after it as a UPC-E symbol, quiet zones and all. The
// lines further up read the long symbol on the same bars: no UPC-E symbol, at
// any effort.
TEST(Scanner, AHalfOfALongSymbolWhoseOtherHalfEndsIsNoShortSymbol) {
  ScanOptions fast, thorough;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  // Left halves whose digits' sets are those of the UPC-E symbols 15901238 and
  // 10123454: the EAN-13 symbol's first digit is the UPC-E check digit.
  for (const char* digits : {"8590123123455", "4012345123456"}) {
    SyntheticFrame frame = blankFrame(640, 400, 120);
    const DrawnSymbol drawn =
        drawSymbol(frame, UpcEanSymbology::kEan13, digits, placeAt(320, 200, 3, 0, 150));
    // Paper over the lower two thirds of the right half from the second module
    // past the centre guard, which ends 2.5 modules past the symbol's middle.
    const int32_t from = static_cast<int32_t>(std::lround((drawn.startX + drawn.endX) / 2 + 11));
    for (int32_t y = 175; y < 290; ++y) {
      for (int32_t x = from; x < 520; ++x) frame.pixels[static_cast<size_t>(y) * 640 + x] = 220;
    }
    for (const ScanOptions& options : {fast, ScanOptions{}, thorough}) {
      const FrameScan scan = Scanner{options}.scan(frame.view());
      for (const LinearRead& r : scan.symbols) EXPECT_EQ(r.digits, digits) << formatName(r.format);
    }
  }
}

// Lines across tall bars read one symbol, also where a band across them reads
// nothing (a fold, glare): one report, at every effort. Two labels of the same
// digits one above the other, their bars far apart, stay two.
TEST(Scanner, OneSymbolAlongItsBarsIsOneReport) {
  ScanOptions fast, thorough;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  SyntheticFrame folded = blankFrame(640, 560, 120);
  drawSymbol(folded, UpcEanSymbology::kEan8, "96385074", placeAt(320, 280, 2.5f, 4, 480));
  for (int32_t y = 250; y < 268; ++y) {
    for (int32_t x = 180; x < 460; ++x) folded.pixels[static_cast<size_t>(y) * 640 + x] = 220;
  }
  SyntheticFrame stacked = blankFrame(640, 560, 120);
  drawSymbol(stacked, UpcEanSymbology::kEan8, "96385074", placeAt(320, 110, 2.5f, 4, 150));
  drawSymbol(stacked, UpcEanSymbology::kEan8, "96385074", placeAt(320, 450, 2.5f, 4, 150));
  for (const ScanOptions& options : {fast, ScanOptions{}, thorough}) {
    EXPECT_EQ(Scanner{options}.scan(folded.view()).symbols.size(), 1u);
    EXPECT_EQ(Scanner{options}.scan(stacked.view()).symbols.size(), 2u);
  }
}

// Close-ups: modules of 8 to 20 pixels read at the default effort.
TEST(Scanner, ReadsCloseUpsOfModulesUpTo20Pixels) {
  for (float module : {8.0f, 13.0f, 20.0f}) {
    SyntheticFrame frame = blankFrame(2600, 1200, 150);
    drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931",
               placeAt(1300, 600, module, 3, 60 * module));
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    ASSERT_EQ(scan.symbols.size(), 1u) << module;
    EXPECT_EQ(scan.symbols[0].digits, "4006381333931");
  }
}

// Wide stripes over most of a large frame show more and stronger bars than a
// symbol of modules near a pixel ever can; the small symbol must still get its
// share of the lines before the frame's budget is spent.
TEST(Scanner, ReadsASmallSymbolAmongWideStripes) {
  SyntheticFrame frame = blankFrame(1920, 1080, 120);
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      // Bands 7 pixels wide every 14, turned 10 degrees from the columns.
      const float across = 0.985f * static_cast<float>(x) + 0.174f * static_cast<float>(y);
      if (std::fmod(across, 14.0f) < 7) frame.pixels[static_cast<size_t>(y) * frame.width + x] = 40;
    }
  }
  drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931", placeAt(300, 800, 1.5f, 2, 60));
  const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
  ASSERT_EQ(scan.symbols.size(), 1u);
  EXPECT_EQ(scan.symbols[0].digits, "4006381333931");
}

// Bars everywhere (stripes, a fence, a grille) cost no more than the frame's
// budget for each effort's lines decoded, the default effort's and the fast
// effort's it decodes first: a fifth of its pixels in line samples, a
// luminance sample counting three, and a twentieth more for the luminance lines
// across fine bars.
TEST(Scanner, BarsEverywhereSpendOnlyTheFramesBudget) {
  SyntheticFrame frame = blankFrame(640, 480, 200);
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      const float across = 0.985f * static_cast<float>(x) + 0.174f * static_cast<float>(y);
      if (std::fmod(across, 6.0f) < 3) frame.pixels[static_cast<size_t>(y) * frame.width + x] = 40;
    }
  }
  const FrameScan scan = Scanner().scan(frame.view());
  EXPECT_FALSE(scan.found());
  EXPECT_FALSE(scan.stretchTried || scan.smoothTried);
  double spent = 0, longest = 0;
  for (const ScannedLine& l : scan.lines) {
    const double length = std::hypot(l.to.x - l.from.x, l.to.y - l.from.y);
    const bool luminance = l.source == LineSource::kLuminance || l.source == LineSource::kFine;
    const double samples = l.source == LineSource::kFine ? 2 * length + 1 : length + 1;
    spent += (luminance ? 3 : 1) * samples;
    longest = std::max(longest, length);
  }
  const double pixels = static_cast<double>(frame.width) * frame.height;
  EXPECT_GT(spent, 0.2 * pixels);  // bars everywhere take all of the default's
  // The last stretch of each effort's lines may overrun by its attempts.
  EXPECT_LE(spent, 2 * (0.25 * pixels + 8 * (2 * longest + 1)));
}

// Symbols cut by the frame's edges, and frames smaller than a cell: nothing is
// read outside the frame (the sanitizers watch) and nothing is invented.
TEST(Scanner, EdgesOfTheFrameAndTinyFrames) {
  SyntheticFrame frame = blankFrame(300, 200, 120);
  drawSymbol(frame, UpcEanSymbology::kEan13, "5901234123457", placeAt(20, 30, 2, 33, 80));
  drawSymbol(frame, UpcEanSymbology::kEan8, "96385074", placeAt(290, 190, 2, 120, 80));
  ScanOptions thorough;
  setThoroughEffort(thorough);
  for (const ScanOptions& options : {ScanOptions{}, thorough}) {
    const FrameScan scan = Scanner{options}.scan(frame.view());
    for (const LinearRead& r : scan.symbols) {
      EXPECT_TRUE(r.digits == "5901234123457" || r.digits == "96385074") << r.digits;
    }
  }
  for (int32_t w : {1, 2, 7, 33}) {
    for (int32_t h : {1, 3, 17}) {
      const FrameScan scan = Scanner{thorough}.scan(blankFrame(w, h, 90).view());
      EXPECT_FALSE(scan.found()) << w << " x " << h;
    }
  }
}

// Two scans that must be one: every read, line and measure alike.
void expectSameScan(const FrameScan& a, const FrameScan& b) {
  auto reads = [](const std::vector<LinearRead>& list) {
    std::string text;
    for (const LinearRead& r : list) {
      text += std::to_string(r.format) + " " + r.digits + " " + std::to_string(r.startX) + " " +
              std::to_string(r.startY) + " " + std::to_string(r.endX) + " " +
              std::to_string(r.endY) + " " + std::to_string(r.agreeingLines) + " " + r.rejection +
              "\n";
    }
    return text;
  };
  EXPECT_EQ(reads(a.symbols), reads(b.symbols));
  EXPECT_EQ(reads(a.unconfirmed), reads(b.unconfirmed));
  ASSERT_EQ(a.lines.size(), b.lines.size());
  for (size_t i = 0; i < a.lines.size(); ++i) {
    EXPECT_EQ(a.lines[i].from.x, b.lines[i].from.x) << i;
    EXPECT_EQ(a.lines[i].to.y, b.lines[i].to.y) << i;
  }
  EXPECT_EQ(a.qrSymbols.size(), b.qrSymbols.size());
  EXPECT_EQ(a.rejectedQr.size(), b.rejectedQr.size());
  EXPECT_EQ(a.barCells, b.barCells);
  EXPECT_EQ(a.dynamicRange, b.dynamicRange);
  EXPECT_EQ(a.noise, b.noise);
  EXPECT_EQ(a.stretchTried, b.stretchTried);
  EXPECT_EQ(a.smoothTried, b.smoothTried);
}

// A faint frame (read on its stretched copy), a noisy one (its smoothed copy
// scanned too) and a plain one.
std::vector<SyntheticFrame> testFrames() {
  auto symbolFrame = [](uint8_t ink, uint8_t paper, int32_t noise) {
    SyntheticFrame frame = blankFrame(360, 300, 120);
    SymbolPlacement place = placeAt(180, 150, 2, 12, 80);
    place.ink = ink;
    place.paper = paper;
    drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931", place);
    uint32_t state = 1;
    for (uint8_t& p : frame.pixels) {
      state = state * 1664525u + 1013904223u;
      p = static_cast<uint8_t>(p + static_cast<int32_t>(state % (2 * noise)) - noise);
    }
    return frame;
  };
  SyntheticFrame plain = blankFrame(320, 240, 120);
  drawSymbol(plain, UpcEanSymbology::kEan8, "96385074", placeAt(150, 120, 2.5f, 75, 70));
  return {symbolFrame(118, 136, 2), symbolFrame(100, 150, 16), plain};
}

// Rows with gaps between them, filled with bars that must not be read: the
// same scan and the same binarized view as the rows without gaps.
TEST(Scanner, RowsWithGapsScanAsRowsWithout) {
  for (const SyntheticFrame& frame : testFrames()) {
    const int32_t stride = frame.width + 13;
    std::vector<uint8_t> gapped(static_cast<size_t>(stride) * frame.height);
    for (size_t i = 0; i < gapped.size(); ++i) gapped[i] = (i / 2) % 2 ? 0 : 255;
    for (int32_t y = 0; y < frame.height; ++y) {
      std::copy(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width,
                frame.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * frame.width,
                gapped.begin() + static_cast<std::ptrdiff_t>(y) * stride);
    }
    const Frame view{gapped.data(), frame.width, frame.height, stride};
    Scanner packed, withGaps;
    const FrameScan expected = packed.scan(frame.view());
    ASSERT_EQ(expected.symbols.size(), 1u);
    expectSameScan(withGaps.scan(view), expected);
    const PassKind pass = expected.symbols[0].pass;
    EXPECT_EQ(withGaps.binarizedView(view, pass), packed.binarizedView(frame.view(), pass));
  }
  // Rows shorter than the frame is wide, and no pixels, scan to nothing.
  const SyntheticFrame frame = testFrames()[2];
  EXPECT_FALSE(Scanner().scan({frame.pixels.data(), frame.width, frame.height, 200}).found());
  EXPECT_FALSE(Scanner().scan({nullptr, frame.width, frame.height, frame.width}).found());
}

// A scanner keeps its buffers from frame to frame, and nothing else: each frame
// scans as it does on a scanner of its own.
TEST(Scanner, EachFrameScansAsOnAFreshScanner) {
  const std::vector<SyntheticFrame> frames = testFrames();
  // The frames call for the copies they are drawn for.
  const FrameScan faint = Scanner().scan(frames[0].view());
  ASSERT_EQ(faint.symbols.size(), 1u);
  EXPECT_TRUE(faint.symbols[0].pass.stretched);
  EXPECT_TRUE(Scanner().scan(frames[1].view()).smoothTried);
  Scanner reused;
  for (int round = 0; round < 2; ++round) {
    for (const SyntheticFrame& frame : frames) {
      expectSameScan(reused.scan(frame.view()), Scanner().scan(frame.view()));
    }
  }
}

}  // namespace
}  // namespace kelbar::scan
