// The shape check that decides whether three finder centres can be a QR symbol.
#include "scan/qr/qr_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace kelbar::scan {
namespace {

// The three centres of a symbol of `dimension` modules whose top-left centre is
// at (x, y), turned by `degrees` and, when `mirrored`, seen from the back.
struct Symbol {
  FinderCentre topLeft, topRight, bottomLeft;
};

Symbol makeSymbol(float x, float y, float module, int dimension, float degrees,
                  bool mirrored = false) {
  const float side = (dimension - 7) * module;
  const float a = degrees * kPi<float> / 180;
  const float ux = std::cos(a), uy = std::sin(a);  // along the top edge
  float vx = -std::sin(a), vy = std::cos(a);       // down the left edge
  if (mirrored) {
    vx = -vx;
    vy = -vy;
  }
  Symbol s;
  s.topLeft = {x, y, module, 3};
  s.topRight = {x + side * ux, y + side * uy, module, 3};
  s.bottomLeft = {x + side * vx, y + side * vy, module, 3};
  return s;
}

TEST(QrGeometry, RecognisesTheCornersInAnyOrderAndTurn) {
  struct Case {
    float degrees;
    int dimension;
  } cases[] = {{0, 21}, {90, 25}, {180, 57}, {270, 33}, {7, 45}, {-5, 29}};
  for (const Case& c : cases) {
    const Symbol s = makeSymbol(300, 200, 4, c.dimension, c.degrees);
    // The finder reports its centres in the order it confirmed them.
    const FinderCentre orders[3][3] = {{s.topLeft, s.topRight, s.bottomLeft},
                                       {s.bottomLeft, s.topLeft, s.topRight},
                                       {s.topRight, s.bottomLeft, s.topLeft}};
    for (const auto& order : orders) {
      const QrGeometry g = describeQrSymbol(order, QrShapeLimits{});
      SCOPED_TRACE("turn " + std::to_string(c.degrees) + " dimension " +
                   std::to_string(c.dimension));
      EXPECT_TRUE(g.plausible) << g.rejection;
      EXPECT_EQ(g.dimension, c.dimension);
      EXPECT_EQ(g.version, (c.dimension - 17) / 4);
      EXPECT_FLOAT_EQ(g.topLeft.x, s.topLeft.x);
      EXPECT_FLOAT_EQ(g.topRight.y, s.topRight.y);
      EXPECT_FLOAT_EQ(g.bottomLeft.x, s.bottomLeft.x);
    }
  }
}

TEST(QrGeometry, RejectsWhatNoSymbolLooksLike) {
  const QrShapeLimits limits;
  auto check = [&](Symbol s, const std::string& reason) {
    const FinderCentre centres[3] = {s.topLeft, s.topRight, s.bottomLeft};
    const QrGeometry g = describeQrSymbol(centres, limits);
    EXPECT_FALSE(g.plausible);
    EXPECT_EQ(g.rejection, reason);
  };
  // Limits wide enough for views from a steep angle: the finder's module sizes
  // within 2.5 times, sides within 60 %, the corner's cosine within 0.75.
  Symbol s = makeSymbol(100, 100, 4, 29, 0);
  s.topRight.moduleSize = 10.4f;
  check(s, "module sizes disagree");

  s = makeSymbol(100, 100, 4, 29, 0);
  s.bottomLeft.y = s.topLeft.y + 0.35f * (s.bottomLeft.y - s.topLeft.y);
  check(s, "sides at the corner differ");

  s = makeSymbol(100, 100, 4, 29, 0);
  s.bottomLeft.x -= 110;  // a corner of about 140 degrees
  check(s, "no right angle at the corner");

  check(makeSymbol(100, 100, 4, 11, 0), "centres too close for a symbol");

  s = makeSymbol(100, 100, 4, 29, 0);
  s.topLeft.confirmations = 1;
  s.topRight.confirmations = 1;
  check(s, "finder patterns seen on one row only");
}

TEST(QrGeometry, OneCentreSeenOnceAndASlightEstimateErrorPass) {
  Symbol s = makeSymbol(100, 100, 4, 49, 0);
  s.topLeft.confirmations = 1;
  // The finder's module size runs a few percent large on a binarized frame.
  for (FinderCentre* c : {&s.topLeft, &s.topRight, &s.bottomLeft}) c->moduleSize = 4.14f;
  const FinderCentre centres[3] = {s.topLeft, s.topRight, s.bottomLeft};
  const QrGeometry g = describeQrSymbol(centres, QrShapeLimits{});
  EXPECT_TRUE(g.plausible) << g.rejection;
  EXPECT_EQ(g.dimension, 49);
}

// The finder measures a pattern along the rows: turned, it reports a module
// larger by one over the larger of the turn's cosine and sine.
TEST(QrGeometry, ATurnedSymbolGetsItsDimensionFromTheTrueModule) {
  for (float degrees : {30.0f, 45.0f, 60.0f, 135.0f}) {
    Symbol s = makeSymbol(300, 200, 4, 33, degrees);
    const float a = degrees * kPi<float> / 180;
    const float wider = 1 / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
    for (FinderCentre* c : {&s.topLeft, &s.topRight, &s.bottomLeft}) c->moduleSize = 4 * wider;
    const FinderCentre centres[3] = {s.topLeft, s.topRight, s.bottomLeft};
    const QrGeometry g = describeQrSymbol(centres, QrShapeLimits{});
    EXPECT_TRUE(g.plausible) << degrees << ": " << g.rejection;
    EXPECT_EQ(g.dimension, 33) << degrees;
    EXPECT_NEAR(g.moduleSize, 4, 0.01f) << degrees;
  }
}

TEST(QrGeometry, MirroredSymbolKeepsItsCornerAndSize) {
  const Symbol s = makeSymbol(200, 150, 5, 37, 0, true);
  const FinderCentre centres[3] = {s.topRight, s.topLeft, s.bottomLeft};
  const QrGeometry g = describeQrSymbol(centres, QrShapeLimits{});
  EXPECT_TRUE(g.plausible) << g.rejection;
  EXPECT_EQ(g.dimension, 37);
  EXPECT_FLOAT_EQ(g.topLeft.x, 200);
  EXPECT_FLOAT_EQ(g.topLeft.y, 150);
}

}  // namespace
}  // namespace kelbar::scan
