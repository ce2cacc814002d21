// What the corpus draws for the kinds of trouble cameras give: bars printed
// wide or narrow by the amount asked, and shadows, glare and motion smear that
// fall where and how they are meant to.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tools/corpus/light_and_motion.h"
#include "tools/corpus/scene.h"

namespace kelbar::tools {
namespace {

GreyImage flat(int32_t width, int32_t height, uint8_t grey) {
  GreyImage g;
  g.width = width;
  g.height = height;
  g.pixels.assign(static_cast<size_t>(width) * height, grey);
  return g;
}

TEST(CorpusDrawing, InkSpreadWidensEveryBarByItsLevel) {
  SymbolMaster m;
  m.format = "decoy";
  m.modules = {{1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1}};  // 8 dark modules in 5 bars
  Lighting light;
  light.paper = 200;
  light.ink = 40;
  // Edges that move by whole supersamples (a quarter pixel), so that the ink is exact.
  for (float spread : {-0.5f, -0.25f, 0.0f, 0.375f, 0.5f}) {
    Placement p;
    p.master = &m;
    p.camera.modulePixels = 4;
    p.camera.barModules = 10;
    p.camera.inkSpread = spread;
    GreyImage frame;
    const std::vector<DrawnSymbol> drawn = renderScene(frame, 240, 80, {p}, light);
    // Ink along the row through the bars' middle, from quiet zone to quiet zone,
    // in pixels of full ink.
    const float(*outline)[2] = drawn[0].outline;
    const int32_t y = static_cast<int32_t>((outline[0][1] + outline[3][1]) / 2);
    float ink = 0;
    for (int32_t x = static_cast<int32_t>(outline[0][0]) - 8; x < outline[1][0] + 8; ++x)
      ink += (200.0f - frame.at(x, y)) / (200 - 40);
    EXPECT_NEAR(ink, (8 + 5 * spread) * 4, 0.1f) << "spread " << spread;
  }
}

TEST(CorpusDrawing, ShadowGlareAndSmearFallWhereTheyAreMeant) {
  DrawnSymbol symbol;
  symbol.modulePixels = 4;
  const float square[4][2] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
  std::copy(&square[0][0], &square[0][0] + 8, &symbol.outline[0][0]);

  // The edge through the middle, the shadow to its right.
  GreyImage frame = flat(400, 400, 200);
  ShadowEdge shadow;
  shadow.strength = 0.5f;
  castShadow(frame, symbol, shadow);
  EXPECT_EQ(frame.at(150, 200), 200);
  EXPECT_EQ(frame.at(250, 200), 100);

  // The highlight is brightest at its point of the outline and burns out there.
  frame = flat(400, 400, 100);
  Glare glare;
  glare.strength = 1.5f;
  glare.at[0] = 0.25f;
  glare.at[1] = 0.75f;
  addGlare(frame, symbol, glare);
  EXPECT_EQ(frame.at(150, 250), 255);
  EXPECT_EQ(frame.at(250, 150), 100);

  // A dark column smeared sideways spreads over the smear's length, evenly or
  // not, and keeps its ink and its place; smeared along itself it stays as it was.
  struct Smear {
    float degrees, skew;
    int32_t touched;
  };
  for (const Smear& smear : {Smear{0, 0, 9}, Smear{90, 0, 1}, Smear{180, 1, 9}}) {
    frame = flat(64, 64, 200);
    for (int32_t y = 0; y < 64; ++y) frame.pixels[static_cast<size_t>(y) * 64 + 32] = 0;
    motionBlur(frame, 8, smear.degrees, smear.skew);
    int32_t touched = 0;
    float ink = 0, moment = 0;
    for (int32_t x = 0; x < 64; ++x) {
      touched += frame.at(x, 30) < 200;
      ink += 200 - frame.at(x, 30);
      moment += (200 - frame.at(x, 30)) * x;
    }
    EXPECT_EQ(touched, smear.touched) << smear.degrees << " " << smear.skew;
    EXPECT_NEAR(ink, 200, 6) << smear.degrees << " " << smear.skew;
    EXPECT_NEAR(moment / ink, 32, 0.1f) << smear.degrees << " " << smear.skew;
  }
}

}  // namespace
}  // namespace kelbar::tools
