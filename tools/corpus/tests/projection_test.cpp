// A label's modules to frame pixels and back: the labels come from one
// direction and the pixels from the other, so they must agree, and each
// distortion must be the one it is named for.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "scan/scanner.h"
#include "tools/corpus/projection.h"

namespace kelbar::tools {
namespace {

// A label of 40 x 20 modules whose symbol has 32 columns, in a large frame.
constexpr float kU0 = -4, kV0 = -2, kU1 = 36, kV1 = 18, kColumns = 32;
constexpr float kRegion[4] = {0, 0, 4000, 4000};

Projection project(const Camera& c) { return Projection(c, kRegion, kU0, kV0, kU1, kV1, kColumns); }

float distance(const Projection& p, float u0, float v0, float u1, float v1) {
  float x0, y0, x1, y1;
  p.toFrame(u0, v0, &x0, &y0);
  p.toFrame(u1, v1, &x1, &y1);
  return std::hypot(x1 - x0, y1 - y0);
}

TEST(CorpusProjection, EveryCameraMapsTheLabelBackOntoItself) {
  struct View {
    const char* what;
    Camera camera;
  };
  View views[5];
  views[0].what = "turned and mirrored";
  views[0].camera.turnDegrees = 33;
  views[0].camera.mirrored = true;
  views[1].what = "tilted, far side down and left";
  views[1].camera.perspective = 0.15f;
  views[1].camera.tiltDegrees = 120;
  views[2].what = "slanted";
  views[2].camera.slantDegrees = 60;
  views[2].camera.slantAxisDegrees = -35;
  views[3].what = "round a cylinder, off its middle";
  views[3].camera.cylinderDegrees = 55;
  views[3].camera.cylinderTurnDegrees = 12;
  views[4].what = "all of them";
  views[4].camera = views[0].camera;
  views[4].camera.perspective = 0.12f;
  views[4].camera.tiltDegrees = -70;
  views[4].camera.slantDegrees = 45;
  views[4].camera.slantAxisDegrees = 100;
  views[4].camera.cylinderDegrees = 40;
  views[4].camera.cylinderTurnDegrees = -10;
  for (View& view : views) {
    view.camera.modulePixels = 5;
    const Projection p = project(view.camera);
    for (float u = kU0 + 0.25f; u < kU1; u += 1.5f) {
      for (float v = kV0 + 0.25f; v < kV1; v += 1.5f) {
        float x, y, backU = -1e9f, backV = -1e9f;
        p.toFrame(u, v, &x, &y);
        ASSERT_TRUE(p.toSymbol(x, y, &backU, &backV)) << view.what << " at " << u << ", " << v;
        EXPECT_NEAR(backU, u, 2e-3f) << view.what << " at " << u << ", " << v;
        EXPECT_NEAR(backV, v, 2e-3f) << view.what << " at " << u << ", " << v;
      }
    }
  }
}

TEST(CorpusProjection, DistortionsAreTheOnesTheyAreNamedFor) {
  Camera c;
  c.modulePixels = 4;
  const float middle = kColumns / 2;

  // On a cylinder, a module at the symbol's edge, half the arc round, is narrower
  // by that angle's cosine; the ones either side of the middle stay as wide.
  Camera round = c;
  round.cylinderDegrees = 50;
  const Projection onCylinder = project(round);
  const float centre = distance(onCylinder, middle - 0.5f, 0, middle + 0.5f, 0);
  EXPECT_NEAR(centre, 4, 0.01f);
  EXPECT_NEAR(distance(onCylinder, kColumns - 0.1f, 0, kColumns, 0) / 0.1f / centre,
              std::cos(50 * scan::kPi<float> / 180), 0.01f);
  EXPECT_NEAR(distance(onCylinder, 0, 0, 0.1f, 0) / 0.1f / centre,
              std::cos(50 * scan::kPi<float> / 180), 0.01f);
  EXPECT_FLOAT_EQ(onCylinder.surfaceAngle(kColumns), 50 * scan::kPi<float> / 180);

  // Tilted with the far side down: the label's bottom edge is 15 % shorter than
  // its middle line, the top longer.
  Camera tilt = c;
  tilt.perspective = 0.15f;
  tilt.tiltDegrees = 90;
  const Projection tilted = project(tilt);
  const float across = distance(tilted, kU0, (kV0 + kV1) / 2, kU1, (kV0 + kV1) / 2);
  EXPECT_NEAR(distance(tilted, kU0, kV1, kU1, kV1) / across, 0.85f, 1e-3f);
  EXPECT_GT(distance(tilted, kU0, kV0, kU1, kV0), across);

  // Seen 60 degrees from head-on across x: half as wide, as high as before.
  Camera slant = c;
  slant.slantDegrees = 60;
  const Projection slanted = project(slant);
  EXPECT_NEAR(distance(slanted, kU0, kV0, kU1, kV0), 0.5f * 40 * 4, 0.01f);
  EXPECT_NEAR(distance(slanted, kU0, kV0, kU0, kV1), 20 * 4, 0.01f);
}

}  // namespace
}  // namespace kelbar::tools
