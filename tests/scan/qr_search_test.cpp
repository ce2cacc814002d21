// The scanner's QR search on drawn frames: where the finder's centres land
// against the true ones, whichever pass finds them.
#include "scan/qr/qr_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scan/frame/frame_filters.h"
#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

// How many of the drawn symbols were located: each reported triple's centres
// within a module of one drawn symbol's; false when a triple locates none.
struct Located {
  int32_t symbols = 0;
  bool allTrue = true;
};

Located located(const FrameScan& scan, const std::vector<std::vector<QrCentre>>& drawn) {
  Located r;
  std::vector<bool> used(drawn.size(), false);
  for (const QrRead& read : scan.qrSymbols) {
    const FinderCentre* got[3] = {&read.geometry.topLeft, &read.geometry.topRight,
                                  &read.geometry.bottomLeft};
    bool any = false;
    for (size_t s = 0; s < drawn.size() && !any; ++s) {
      bool all = true;
      for (int32_t k = 0; k < 3; ++k) {
        const QrCentre& c = drawn[s][k];
        all = all && std::hypot(got[k]->x - c.x, got[k]->y - c.y) <= std::max(2.0f, c.rowModule);
      }
      if (all && !used[s]) {
        used[s] = true;
        ++r.symbols;
      }
      any = all;
    }
    r.allTrue = r.allTrue && any;
  }
  return r;
}

std::vector<QrCentre> draw(SyntheticFrame& frame, int32_t dimension, uint32_t seed,
                           const QrPlacement& place) {
  std::vector<QrCentre> centres(3);
  drawQr(frame, qrModules(dimension, seed), dimension, place, centres.data());
  return centres;
}

// A frame squeezed into a few dozen grey levels is scanned again stretched; the
// QR search there must see the whole frame, also where the frame's own pass
// saw speckle and not flat paper.
TEST(QrSearch, LocatesAFaintSymbolInTheStretchedPass) {
  for (int32_t levels : {32, 48, 64}) {
    SyntheticFrame frame = blankFrame(640, 480, 140);
    QrPlacement place = squareQr(25, 320, 240, 2, 0);
    place.paper = 140;
    place.ink = static_cast<uint8_t>(140 - levels);
    const auto centres = draw(frame, 25, 3, place);
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    const Located got = located(scan, {centres});
    EXPECT_EQ(got.symbols, 1) << levels;
    EXPECT_TRUE(got.allTrue) << levels;
  }
}

// Three symbols side by side on a sheet, quiet zones touching: the finder's
// picks mix the patterns of two symbols; the patterns left over are paired
// again until each symbol is found, and no mixed triple passes.
TEST(QrSearch, LocatesEachOfSeveralSymbolsSideBySide) {
  for (float degrees : {0.0f, 8.0f}) {
    SyntheticFrame frame = blankFrame(960, 400, 200);
    std::vector<std::vector<QrCentre>> drawn;
    constexpr int32_t kDimension = 25;
    constexpr float kModule = 4;
    for (int32_t k = 0; k < 3; ++k) {
      const float x = 160 + k * (kDimension + 8) * kModule;
      drawn.push_back(
          draw(frame, kDimension, 11 + k, squareQr(kDimension, x, 200 + 10 * k, kModule, degrees)));
    }
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    const Located got = located(scan, drawn);
    EXPECT_EQ(got.symbols, 3) << degrees;
    EXPECT_EQ(scan.qrSymbols.size(), 3u) << degrees;
    EXPECT_TRUE(got.allTrue) << degrees;
  }
}

// Below a symbol found first, two symbols far apart at about one height, each
// turned so that one pattern lies above the other two: once it has confirmed
// those two top patterns the finder jumps down by half the width between them,
// past every other pattern; each strip of the frame shows it one symbol.
TEST(QrSearch, LocatesSymbolsFarApartOnOneRow) {
  for (int32_t rise : {0, 12}) {
    SyntheticFrame frame = blankFrame(1400, 700, 200);
    std::vector<std::vector<QrCentre>> drawn;
    drawn.push_back(draw(frame, 25, 20, squareQr(25, 700, 120, 4, 0)));
    drawn.push_back(draw(frame, 29, 21, squareQr(29, 220, 460, 4, 45)));
    drawn.push_back(draw(frame, 29, 22, squareQr(29, 1150, 460 + rise, 4, 45)));
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    const Located got = located(scan, drawn);
    EXPECT_EQ(got.symbols, 3) << rise;
    EXPECT_EQ(scan.qrSymbols.size(), 3u) << rise;
    EXPECT_TRUE(got.allTrue) << rise;
  }
}

// A symbol seen from an angle, its corners moved by 10 to 15 % of its side:
// found at every effort.
TEST(QrSearch, LocatesASymbolSeenFromAnAngle) {
  const float moves[][4][2] = {
      {{0.14f, 0.02f}, {-0.12f, -0.03f}, {0, 0}, {0, 0}},
      {{0, 0}, {-0.1f, 0.13f}, {-0.12f, -0.1f}, {0, 0}},
      {{0.1f, -0.1f}, {0.03f, 0.12f}, {-0.13f, 0}, {0.02f, -0.11f}},
  };
  ScanOptions fast, thorough;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  for (const auto& move : moves) {
    SyntheticFrame frame = blankFrame(640, 480, 190);
    QrPlacement place = squareQr(33, 320, 240, 7, 20);
    const float side = 33 * 7;
    for (int32_t k = 0; k < 4; ++k) {
      place.corners[k][0] += move[k][0] * side;
      place.corners[k][1] += move[k][1] * side;
    }
    const auto centres = draw(frame, 33, 5, place);
    for (const ScanOptions& options : {fast, ScanOptions{}, thorough}) {
      const FrameScan scan = Scanner{options}.scan(frame.view());
      const Located got = located(scan, {centres});
      EXPECT_EQ(got.symbols, 1) << move[0][0];
      EXPECT_EQ(scan.qrSymbols.size(), 1u) << move[0][0];
      if (!scan.qrSymbols.empty()) {
        EXPECT_EQ(scan.qrSymbols[0].geometry.dimension, 33);
      }
    }
  }
}

// Seen from so steep an angle that a finder pattern is half as tall as it is
// wide, or half as wide as tall: the finder's cross-check wants the two within
// 40 % and turns every pattern down; at half the width or height they pass.
TEST(QrSearch, LocatesASymbolSeenFromASteepAngle) {
  struct Case {
    float squashX, squashY, degrees;
  } cases[] = {{1, 0.45f, 4}, {0.5f, 1, -6}, {1, 0.55f, 30}};
  for (const Case& c : cases) {
    SyntheticFrame frame = blankFrame(640, 480, 190);
    QrPlacement place = squareQr(29, 320, 240, 8, c.degrees);
    for (auto& corner : place.corners) {
      corner[0] = 320 + (corner[0] - 320) * c.squashX;
      corner[1] = 240 + (corner[1] - 240) * c.squashY;
    }
    const auto centres = draw(frame, 29, 6, place);
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    const Located got = located(scan, {centres});
    EXPECT_EQ(got.symbols, 1) << c.squashX << " x " << c.squashY;
    EXPECT_EQ(scan.qrSymbols.size(), 1u) << c.squashX << " x " << c.squashY;
  }
}

// Modules of many pixels, soft edges and a little noise, light falling
// across: the block binarizer's thresholds step from block to block along the
// edges and notch the finder patterns on the very rows and columns the finder
// walks, so that it confirms one pattern or two; the frame at half its size
// shows them whole.
TEST(QrSearch, LocatesLargeSoftModules) {
  struct Case {
    float module;
    int32_t smoothings;  // binomial passes: a Gaussian of sigma sqrt(n / 2)
  } cases[] = {{15.5f, 40}, {18, 32}};
  for (const Case& c : cases) {
    SyntheticFrame frame = blankFrame(760, 700, 215);
    QrPlacement place = squareQr(21, 380, 350, c.module, 3);
    place.ink = 100;
    const auto centres = draw(frame, 21, 9, place);
    std::vector<uint16_t> across;
    for (int32_t k = 0; k < c.smoothings; ++k)
      smoothFrame(frame.pixels, frame.width, frame.height, across);
    uint32_t seed = 1;
    for (int32_t y = 0; y < frame.height; ++y) {
      for (int32_t x = 0; x < frame.width; ++x) {
        uint8_t& p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
        seed = seed * 1664525u + 1013904223u;
        const float noise = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 8;
        const float shade = 1 - 0.15f * static_cast<float>(x + y) / 1460;
        p = static_cast<uint8_t>(std::clamp(p * shade + noise, 0.0f, 255.0f));
      }
    }
    const FrameScan scan = Scanner{ScanOptions{}}.scan(frame.view());
    const Located got = located(scan, {centres});
    EXPECT_EQ(got.symbols, 1) << c.module;
    EXPECT_EQ(scan.qrSymbols.size(), 1u) << c.module;
  }
}

// The search's work is bounded by the frame it is on: what a large frame of
// speckle spent leaves a small frame after it, on the same scanner, its own.
TEST(QrSearch, EachFrameGetsItsOwnBudget) {
  SyntheticFrame speckle = blankFrame(1280, 960, 128);
  uint32_t seed = 7;
  for (uint8_t& p : speckle.pixels) {
    seed = seed * 1664525u + 1013904223u;
    p = static_cast<uint8_t>(seed >> 24);
  }
  SyntheticFrame small = blankFrame(220, 220, 210);
  const auto centres = draw(small, 21, 5, squareQr(21, 110, 110, 6, 0));
  Scanner scanner{ScanOptions{}};
  scanner.scan(speckle.view());
  const Located got = located(scanner.scan(small.view()), {centres});
  EXPECT_EQ(got.symbols, 1);
  EXPECT_TRUE(got.allTrue);
}

}  // namespace
}  // namespace kelbar::scan
