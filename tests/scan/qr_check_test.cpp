// Finder centres held against the picture: a drawn QR symbol's modules are
// found where its centres say, at any turn and from any angle of view; the
// same centres over texture, or finder patterns of two symbols, are not.
#include "scan/qr/qr_check.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

// The centres the finder would report for a drawn symbol.
void finderCentres(const QrCentre drawn[3], FinderCentre centres[3]) {
  for (int32_t k = 0; k < 3; ++k) centres[k] = {drawn[k].x, drawn[k].y, drawn[k].rowModule, 3};
}

// A square placement with its corners moved by shares of its side: the symbol
// seen from an angle.
QrPlacement fromAngle(QrPlacement place, const float moves[4][2]) {
  const float side = std::hypot(place.corners[1][0] - place.corners[0][0],
                                place.corners[1][1] - place.corners[0][1]);
  for (int32_t k = 0; k < 4; ++k) {
    place.corners[k][0] += moves[k][0] * side;
    place.corners[k][1] += moves[k][1] * side;
  }
  return place;
}

TEST(QrCheck, FindsTheModulesOfASymbolAtAnyTurnAndFromAnAngle) {
  struct Case {
    int32_t dimension;
    float module, degrees;
    float moves[4][2];  // top left, top right, bottom right, bottom left
  } cases[] = {
      {29, 4, 0, {}},
      {29, 4, 17, {}},
      {21, 5, 45, {}},
      {45, 3, 120, {}},
      // Leaning back: the top narrower by 24 %, the bottom wider.
      {29, 4, 0, {{0.12f, 0}, {-0.12f, 0}, {0.05f, 0}, {-0.05f, 0}}},
      // Turned away to the right, and turned in the frame.
      {33, 4, 30, {{0, 0}, {-0.1f, 0.12f}, {-0.1f, -0.12f}, {0, 0}}},
      // One corner pulled out, another pushed in.
      {25, 5, 200, {{-0.1f, -0.08f}, {0, 0}, {0.08f, 0.1f}, {0.04f, -0.04f}}},
      {57, 3, 75, {{0.1f, 0.05f}, {-0.05f, 0.1f}, {0, 0}, {0.1f, -0.1f}}},
  };
  for (const Case& c : cases) {
    SyntheticFrame frame = blankFrame(360, 360, 128);
    QrCentre drawn[3];
    const QrPlacement place =
        fromAngle(squareQr(c.dimension, 180, 180, c.module, c.degrees), c.moves);
    drawQr(frame, qrModules(c.dimension, 7), c.dimension, place, drawn);
    FinderCentre centres[3];
    finderCentres(drawn, centres);
    const QrGeometry geometry = describeQrSymbol(centres, QrShapeLimits{});
    ASSERT_TRUE(geometry.plausible)
        << c.dimension << " at " << c.degrees << ": " << geometry.rejection;
    const QrModuleEvidence e =
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, false);
    EXPECT_TRUE(e.holds) << c.dimension << " at " << c.degrees << ": "
                         << (e.rejection ? e.rejection : "");
    EXPECT_EQ(e.dimension, c.dimension) << c.degrees;
    EXPECT_FALSE(
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, true).holds)
        << c.degrees;

    // The same centres over modules of noise alone.
    SyntheticFrame texture = blankFrame(360, 360, 128);
    std::vector<uint8_t> noise(c.dimension * c.dimension);
    uint32_t seed = 5;
    for (uint8_t& v : noise)
      v = static_cast<uint8_t>(((seed = seed * 1664525u + 1013904223u) >> 27) & 1);
    QrCentre ignored[3];
    drawQr(texture, noise, c.dimension, place, ignored);
    EXPECT_FALSE(
        checkQrModules(texture.pixels.data(), texture.width, texture.height, geometry, false).holds)
        << c.degrees;
  }
}

// Each true centre shows its pattern along its row, its column and both
// diagonals at any turn; the rings of a finder pattern drawn as slanted bars
// (a 1D symbol's bars or stripes at 40 degrees) fit the row and the column,
// not the diagonal that runs almost along them.
TEST(QrCheck, CentresShowTheirPatternAtAnyTurnButSlantedBarsDoNot) {
  for (float degrees : {0.0f, 17.0f, 45.0f, 120.0f}) {
    SyntheticFrame frame = blankFrame(360, 360, 128);
    QrCentre drawn[3];
    drawQr(frame, qrModules(29, 7), 29, squareQr(29, 180, 180, 4, degrees), drawn);
    FinderCentre centres[3];
    finderCentres(drawn, centres);
    for (const FinderCentre& c : centres) {
      EXPECT_EQ(showsFinderPattern(frame.pixels.data(), frame.width, frame.height, c, false, true),
                PatternShown::kEveryLine)
          << degrees << " at " << c.x << ", " << c.y;
    }
  }
  constexpr float kModule = 6, kAngle = 40 * kPi<float> / 180;
  SyntheticFrame bars = blankFrame(200, 200, 220);
  for (int32_t y = 0; y < bars.height; ++y) {
    for (int32_t x = 0; x < bars.width; ++x) {
      // Modules across the bars from the middle: a core of three, a light
      // ring, a dark ring, then light.
      const float t =
          std::fabs(-(x + 0.5f - 100) * std::sin(kAngle) + (y + 0.5f - 100) * std::cos(kAngle)) /
          kModule;
      if (t < 1.5f || (t >= 2.5f && t < 3.5f)) bars.pixels[static_cast<size_t>(y) * 200 + x] = 30;
    }
  }
  const FinderCentre onBars{100, 100, kModule / std::sin(kAngle), 3};
  EXPECT_EQ(showsFinderPattern(bars.pixels.data(), bars.width, bars.height, onBars, false, true),
            PatternShown::kRowAndColumn);
}

// Fits kept from one check to the next give every check what it finds alone:
// the same centres held as a symbol of dark modules and of light ones, at each
// of their corners, and each centre's own pattern, through one memo.
TEST(QrCheck, FitsKeptAcrossChecksChangeNoVerdict) {
  SyntheticFrame frame = blankFrame(360, 360, 128);
  QrCentre drawn[3];
  const float moves[4][2] = {{0, 0}, {-0.1f, 0.12f}, {-0.1f, -0.12f}, {0, 0}};
  drawQr(frame, qrModules(33, 7), 33, fromAngle(squareQr(33, 180, 180, 4, 30), moves), drawn);
  FinderCentre centres[3];
  finderCentres(drawn, centres);
  const uint8_t* pixels = frame.pixels.data();
  LineFitMemo memo;
  int32_t held = 0;
  for (int32_t round = 0; round < 2; ++round) {
    for (bool inverted : {false, true}) {
      for (int corner = 0; corner < 3; ++corner) {
        const QrGeometry g = describeQrSymbol(centres, QrShapeLimits{}, corner);
        const QrModuleEvidence alone =
            checkQrModules(pixels, frame.width, frame.height, g, inverted);
        const QrModuleEvidence kept =
            checkQrModules(pixels, frame.width, frame.height, g, inverted, &memo);
        EXPECT_EQ(kept.holds, alone.holds) << corner << inverted;
        EXPECT_EQ(kept.dimension, alone.dimension) << corner << inverted;
        EXPECT_EQ(kept.lineShare, alone.lineShare) << corner << inverted;
        EXPECT_EQ(kept.finderShare, alone.finderShare) << corner << inverted;
        EXPECT_EQ(kept.timingModules[0], alone.timingModules[0]) << corner << inverted;
        EXPECT_EQ(kept.timingModules[1], alone.timingModules[1]) << corner << inverted;
        held += kept.holds;
      }
      for (const FinderCentre& c : centres) {
        EXPECT_EQ(showsFinderPattern(pixels, frame.width, frame.height, c, inverted, true, &memo),
                  showsFinderPattern(pixels, frame.width, frame.height, c, inverted, true))
            << inverted;
      }
    }
  }
  // The symbol's own corner holds, twice; the inverted symbol never does.
  EXPECT_GE(held, 2);
}

// Two symbols side by side, quiet zones touching: the top-left and bottom-left
// patterns of the right one and the top-right pattern of the left one make a
// corner of about the right shape, but no timing pattern runs to the left one.
TEST(QrCheck, TurnsDownTheFinderPatternsOfTwoSymbols) {
  for (int32_t dimension : {25, 33}) {
    constexpr float kModule = 4;
    const float gap = (dimension + 8) * kModule;
    SyntheticFrame frame = blankFrame(static_cast<int32_t>(2 * gap + 80), 240, 128);
    QrCentre left[3], right[3];
    drawQr(frame, qrModules(dimension, 3), dimension,
           squareQr(dimension, 40 + gap / 2, 120, kModule, 0), left);
    drawQr(frame, qrModules(dimension, 4), dimension,
           squareQr(dimension, 40 + 1.5f * gap, 120, kModule, 0), right);
    const QrCentre mixed[3] = {right[0], right[2], left[1]};
    FinderCentre centres[3];
    finderCentres(mixed, centres);
    const QrGeometry geometry = describeQrSymbol(centres, QrShapeLimits{});
    ASSERT_TRUE(geometry.plausible) << dimension << ": " << geometry.rejection;
    EXPECT_FALSE(
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, false).holds)
        << dimension;
    // Each symbol's own patterns are one.
    for (const QrCentre* own : {left, right}) {
      finderCentres(own, centres);
      EXPECT_TRUE(checkQrModules(frame.pixels.data(), frame.width, frame.height,
                                 describeQrSymbol(centres, QrShapeLimits{}), false)
                      .holds)
          << dimension;
    }
  }
}

}  // namespace
}  // namespace kelbar::scan
