// The bar map: which cells show bars, and in which direction they are crossed.
#include "scan/frame/bar_map.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

// The cell of level 0 under a frame point.
const BarCell& cellAt(const BarMap& map, float x, float y) {
  return map.cell(0, static_cast<int32_t>(x) / BarMap::kCellWidth,
                  static_cast<int32_t>(y) / BarMap::kCellHeight);
}

TEST(BarMap, FindsASymbolAndTheDirectionAcrossItsBars) {
  for (float degrees : {0.0f, 30.0f, 45.0f, 75.0f, 90.0f, 120.0f, 160.0f}) {
    SyntheticFrame frame = blankFrame(320, 240, 128);
    SymbolPlacement place;
    place.centreX = 160;
    place.centreY = 120;
    place.module = 2;
    place.degrees = degrees;
    place.height = 100;
    drawSymbol(frame, UpcEanSymbology::kEan13, "4006381333931", place);
    BarMap map;
    map.build(binarized(frame).data(), frame.width, frame.height);
    // Most cells of the symbol's middle show bars crossed in its direction.
    int32_t right = 0, all = 0;
    for (float dy = -16; dy <= 16; dy += 16) {
      for (float dx = -32; dx <= 32; dx += 32) {
        const BarCell& c = cellAt(map, place.centreX + dx, place.centreY + dy);
        ++all;
        right += c.bars && directionGap(c.degrees, degrees) <= 10;
      }
    }
    EXPECT_GE(2 * right, all) << degrees;
    // The empty corners hold nothing.
    EXPECT_FALSE(cellAt(map, 5, 5).bars);
    EXPECT_EQ(cellAt(map, 5, 5).density, 0);
  }
}

// Wide bars leave a small cell inside one bar or space; the larger levels see
// them, up to modules of 20 pixels (close-ups), whose changes are rarer.
TEST(BarMap, LargeModulesShowInTheLargerCells) {
  for (float module : {6.0f, 12.0f, 20.0f}) {
    SyntheticFrame frame = blankFrame(640, 1800, 128);
    SymbolPlacement place;
    place.centreX = 320;
    place.centreY = 900;
    place.module = module;
    place.degrees = 90;  // bars along the rows: cells only 16 rows tall
    place.height = 300;
    drawSymbol(frame, UpcEanSymbology::kEan8, "96385074", place);
    BarMap map;
    map.build(binarized(frame).data(), frame.width, frame.height);
    bool larger = false;
    for (int32_t level = 1; level < BarMap::kLevels; ++level) {
      const int32_t size = 1 << level;
      const BarCell& c =
          map.cell(level, 320 / (BarMap::kCellWidth * size), 900 / (BarMap::kCellHeight * size));
      larger = larger || (c.bars && directionGap(c.degrees, 90) <= 10);
    }
    EXPECT_TRUE(larger) << module;
  }
}

// Marks of random widths in lines of text 8 pixels high, 8 apart: as dense and
// coherent as bars, but they do not go on.
TEST(BarMap, ShortStrokesOfTextAreNoBars) {
  SyntheticFrame frame = blankFrame(320, 240, 220);
  uint32_t seed = 99;
  auto next = [&](int32_t n) {
    return static_cast<int32_t>((seed = seed * 1664525u + 1013904223u) >> 16) % n;
  };
  for (int32_t top = 4; top + 8 < frame.height; top += 16) {
    for (int32_t x = 4; x < frame.width - 10;) {
      const int32_t w = 1 + next(3);
      for (int32_t y = top; y < top + 8; ++y) {
        for (int32_t k = 0; k < w; ++k)
          frame.pixels[static_cast<size_t>(y) * frame.width + x + k] = 30;
      }
      x += w + 1 + next(3);
    }
  }
  BarMap map;
  map.build(binarized(frame).data(), frame.width, frame.height);
  EXPECT_EQ(map.barCells(), 0);
}

}  // namespace
}  // namespace kelbar::scan
