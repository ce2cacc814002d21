// The corpus labels and the verdicts every figure of the check and the
// yardstick rests on: what a read, an imprecise read and a misread are.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "oned/upc_ean_reader.h"
#include "tools/corpus/labels.h"

namespace kelbar::tools {
namespace {

using namespace scan;

// The corners go round an axis-aligned rectangle from (x0, y0), so outline[2] is the corner
// opposite the first. At 2 pixels a module the widths the tests pass are those of real symbols:
// 100 to 290 is 190 pixels, the 95 modules of an EAN-13.
SymbolLabel linear(int32_t format, const std::string& text, float x0, float y0, float x1,
                   float y1) {
  SymbolLabel s;
  s.format = format;
  s.text = text;
  s.modulePixels = 2;
  const float outline[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  std::copy(&outline[0][0], &outline[0][0] + 8, &s.outline[0][0]);
  return s;
}

// A QR symbol of 4-pixel modules whose top-left finder centre is at (x, y).
SymbolLabel qr(const std::string& text, float x, float y) {
  SymbolLabel s;
  s.qr = true;
  s.text = text;
  s.modulePixels = 4;
  const float side = 14 * 4;  // 21 modules, centres 14 apart
  const float centres[3][2] = {{x, y}, {x + side, y}, {x, y + side}};
  std::copy(&centres[0][0], &centres[0][0] + 6, &s.centres[0][0]);
  // A finder is 7 modules wide, so the outline lies 3.5 modules, 14 pixels, outside the centres:
  // 56 + 2 * 14 = 84 pixels, which is 21 modules of 4.
  const float outline[4][2] = {{x - 14, y - 14},
                               {x + side + 14, y - 14},
                               {x + side + 14, y + side + 14},
                               {x - 14, y + side + 14}};
  std::copy(&outline[0][0], &outline[0][0] + 8, &s.outline[0][0]);
  return s;
}

// Wraps the symbols in a 640 x 480 frame; file and group are only defaults, which a test
// overwrites where it needs two frames told apart.
FrameLabel frame(std::vector<SymbolLabel> symbols) {
  FrameLabel f;
  f.file = "f.pgm";
  f.group = "multi";
  f.width = 640;
  f.height = 480;
  f.symbols = std::move(symbols);
  return f;
}

// A read along one horizontal scan line: start and end share y, so its place is the stretch x0 ..
// x1 at that height.
LinearRead read(int32_t format, const std::string& digits, int32_t x0, int32_t x1, int32_t y) {
  LinearRead r;
  r.format = format;
  r.digits = digits;
  r.startX = x0;
  r.endX = x1;
  r.startY = r.endY = y;
  return r;
}

// Centres go in the order top left, top right, bottom left, as in qr(). The last two values are
// the same for every finder, so the cases differ by position alone.
QrRead triple(float x0, float y0, float x1, float y1, float x2, float y2) {
  QrRead r;
  r.geometry.topLeft = {x0, y0, 4, 3};
  r.geometry.topRight = {x1, y1, 4, 3};
  r.geometry.bottomLeft = {x2, y2, 4, 3};
  return r;
}

TEST(CorpusLabels, LinesOfSeveralFramesLoadAsWritten) {
  const FrameLabel two = frame(
      {linear(kFormatUpcE, "01234565", 10, 20, 112, 60), qr("HELLO, corpus", 300.25f, 100.5f)});
  FrameLabel none = frame({});
  none.file = "empty.pgm";
  none.group = "empty-text";
  none.level = 12.5f;
  const std::string path = ::testing::TempDir() + "/corpus_labels_test.tsv";
  {
    // The inner scope closes the stream, so that the whole file is on disk before loadLabels opens
    // it.
    std::ofstream out(path);
    out << labelHeader() << "\n" << labelLines(two) << labelLines(none);
  }
  std::vector<FrameLabel> loaded;
  std::string error;
  ASSERT_TRUE(loadLabels(path, loaded, error)) << error;
  // The sizes are asserted rather than expected, because the lines below index into both vectors.
  ASSERT_EQ(loaded.size(), 2u);
  ASSERT_EQ(loaded[0].symbols.size(), 2u);
  EXPECT_EQ(loaded[0].symbols[0].format, kFormatUpcE);
  EXPECT_EQ(loaded[0].symbols[1].text, "HELLO, corpus");
  // qr() puts the top right centre 14 * 4 pixels along: 300.25 + 56 = 356.25, so the fraction has
  // to survive being written as text.
  EXPECT_FLOAT_EQ(loaded[0].symbols[1].centres[1][0], 356.25f);
  EXPECT_FLOAT_EQ(loaded[0].symbols[0].outline[2][1], 60);
  EXPECT_TRUE(loaded[1].symbols.empty());
  EXPECT_FLOAT_EQ(loaded[1].level, 12.5f);

  // A broken line is named by its number; a frame without a symbol has one line.
  const std::string empty = "f.pgm\tc\t0\t640\t480\t-\t-\t0\t-\t-\n";
  const std::pair<std::string, const char*> broken[] = {
      {"f.pgm\tc\t0\t640\t480\tean13\t5901234123457\t2\t1,2,3\t-\n", ":2: "},
      {"f.pgm\tc\t0\t640\t480\tcode39\tX\t2\t1,2,3,4,5,6,7,8\t-\n", ":2: "},
      {"f.pgm\tc\tzero\t640\t480\t-\t-\t0\t-\t-\n", ":2: "},
      {empty + empty, ":3: "},
  };
  for (const auto& [text, where] : broken) {
    {
      std::ofstream out(path);
      out << labelHeader() << "\n" << text;
    }
    loaded.clear();
    EXPECT_FALSE(loadLabels(path, loaded, error)) << text;
    EXPECT_NE(error.find(where), std::string::npos) << error;
  }
  std::remove(path.c_str());
}

TEST(CorpusLabels, LinearReadsAreMatchedByContentAndPlace) {
  const FrameLabel f = frame({linear(kFormatEan13, "0036000291452", 100, 100, 290, 160),
                              linear(kFormatEan8, "96385074", 400, 300, 534, 340)});
  FrameScan scan;
  scan.symbols = {read(kFormatUpcA, "036000291452", 110, 280, 130),  // the EAN-13, as UPC-A
                  read(kFormatEan8, "96385074", 100, 250, 130),      // the EAN-8, on the other
                  read(kFormatEan8, "96385081", 410, 520, 320)};     // not in the frame
  // The first read matches once the EAN-13's leading 0 is dropped. The second has the EAN-8's
  // digits but lies at y 130 on the other label, so it is imprecise, neither missed nor a misread.
  // The third lies within the EAN-8's outline, yet its digits belong to no label.
  const FrameVerdict v = judgeScan(f, scan);
  EXPECT_EQ(v.symbols[0], Outcome::kRead);
  EXPECT_EQ(v.symbols[1], Outcome::kImprecise);
  ASSERT_EQ(v.misreads.size(), 1u);
  EXPECT_EQ(v.misreads[0], "EAN-8 96385081");
  EXPECT_EQ(v.count(Outcome::kMissed), 0);

  // A reader may give a UPC-E as the EAN-13 of the UPC-A number it stands for.
  const FrameLabel upcE = frame({linear(kFormatUpcE, "01234565", 10, 10, 112, 60)});
  // The last digit before the check digit is 6, so 0 123456 5 expands to 0 12345 00006 5; a
  // further leading 0 makes it an EAN-13.
  EXPECT_EQ(judgeDecoded(upcE, {{"EAN-13", kFormatEan13, false, "0012345000065"}}).symbols[0],
            Outcome::kRead);
  // Equal digits are not enough: under another symbology the label stays missed and the read
  // counts as a misread.
  const FrameVerdict other = judgeDecoded(upcE, {{"I2/5", 0, false, "01234565"}});
  EXPECT_EQ(other.symbols[0], Outcome::kMissed);
  EXPECT_EQ(other.misreads.size(), 1u);
}

TEST(CorpusLabels, FinderTriplesFitOneSymbolOrAreMisreads) {
  const FrameLabel f = frame({qr("A", 100, 100), qr("B", 400, 100)});
  struct Case {
    const char* what;
    QrRead reported;
    Outcome first, second;
    size_t misreads;
  };
  // A module is 4 pixels. In the first case the largest offset is (3, 1), about 3.2 pixels; in the
  // second one centre is 8 pixels off; in the third the bottom left is 64 pixels too low. The
  // fourth takes centres that each exist in the frame, but from both symbols.
  const Case cases[] = {
      {"each centre within a module", triple(103, 101, 155, 99, 99, 158), Outcome::kRead,
       Outcome::kMissed, 0},
      {"a centre two modules off", triple(108, 100, 156, 100, 100, 156), Outcome::kImprecise,
       Outcome::kMissed, 0},
      {"a centre far from the symbol", triple(100, 100, 156, 100, 100, 220), Outcome::kMissed,
       Outcome::kMissed, 1},
      {"centres of two symbols", triple(156, 100, 400, 100, 100, 156), Outcome::kMissed,
       Outcome::kMissed, 1},
      {"the second symbol", triple(400, 100, 456, 100, 400, 156), Outcome::kMissed, Outcome::kRead,
       0},
  };
  for (const Case& c : cases) {
    FrameScan scan;
    scan.qrSymbols = {c.reported};
    // The triples carry no text, so only their positions can tell A from B.
    const FrameVerdict v = judgeScan(f, scan);
    EXPECT_EQ(v.symbols[0], c.first) << c.what;
    EXPECT_EQ(v.symbols[1], c.second) << c.what;
    EXPECT_EQ(v.misreads.size(), c.misreads) << c.what;
  }
  // A decoded QR symbol counts by its text.
  const FrameVerdict decoded =
      judgeDecoded(f, {{"QR-Code", 0, true, "B"}, {"QR-Code", 0, true, "C"}});
  // No positions are given here: "B" finds the second symbol by its text, and "C", which no label
  // holds, is the one misread.
  EXPECT_EQ(decoded.symbols[1], Outcome::kRead);
  EXPECT_EQ(decoded.misreads.size(), 1u);
}

}  // namespace
}  // namespace kelbar::tools
