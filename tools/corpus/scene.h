#pragma once
// Drawing one labelled frame: symbols on paper labels lying on a table (or on a
// printed page, a texture), each seen through a camera that may turn, mirror,
// tilt and scale it, lit unevenly; blur and noise come afterwards.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// A symbol as modules: rows of 0 (light) and 1 (dark). A 1D symbol has one row,
// drawn as bars `barModules` high.
struct SymbolMaster {
  bool linear = true;
  std::string format;  // ean13, upca, ean8, upce, qr, or decoy (bars that are no valid symbol)
  std::string data;    // what the encoder was given
  std::vector<std::vector<uint8_t>> modules;
  int32_t columns() const { return static_cast<int32_t>(modules.front().size()); }
};

// The paper round a symbol, in modules.
constexpr float kLinearQuietModules = 12;  // left and right of a 1D symbol
constexpr float kLinearMarginModules = 4;  // above and below the bars
constexpr float kQrQuietModules = 4;

// How one symbol is seen.
struct Camera {
  float modulePixels = 3;  // scale
  float turnDegrees = 0;   // rotation in the image plane (90 is a quarter turn)
  bool mirrored = false;
  float perspective = 0;       // how much shorter the far side is, 0.15 = 15 %
  float tiltDegrees = 0;       // the far side's direction in the frame (0: to the right)
  float slantDegrees = 0;      // seen this far from head-on: squeezed by the angle's cosine
  float slantAxisDegrees = 0;  // across this direction in the frame (0: along x)
  // Wrapped round a cylinder (a bottle, a can) whose axis runs along the symbol's
  // columns: the symbol's half width spans `cylinderDegrees` of arc (0: flat), its
  // middle lies `cylinderTurnDegrees` round from the side facing the camera, and the
  // light comes from `cylinderLightDegrees` round the axis.
  float cylinderDegrees = 0, cylinderTurnDegrees = 0, cylinderLightDegrees = 0;
  float inkSpread = 0;  // each bar or dark module this many modules wider (negative: narrower)
  float shiftX = 0, shiftY = 0;  // placement, as a fraction of the free room (-1 .. 1)
  float barModules = 0;          // bar height of a 1D symbol; 0: a third of the region's
                                 // shorter side
  // The part of the frame the label must lie in (x, y, width, height); an empty
  // region is the whole frame. The label is scaled down when it would span more
  // than `fill` of the region's width or height, and `reach` is the share of the
  // free room the shift may use (1: up to the region's edge).
  float region[4] = {};
  float fill = 0.96f, reach = 0.9f;
};

struct Placement {
  const SymbolMaster* master = nullptr;
  Camera camera;
};

// Where a symbol was drawn, in frame pixels.
struct DrawnSymbol {
  float modulePixels = 0;  // smaller than asked when the label had to fit
  float outline[4][2] = {};
  float centres[3][2] = {};  // QR finder centres: top left, top right, bottom left
};

struct Lighting {
  int32_t paper = 215, ink = 35, table = 110;  // ink above paper: light bars on a dark label
  float gradient = 0;                          // darkening across the frame, 0.6 = the far
                                               // corner at 40 %
  float gradientAngle = 0;                     // radians
};

// Renders the labels into `frame`, whose pixels show the table or page around
// them; when `frame` is empty, it is made width x height with a slowly waving
// table of the lighting's grey. The lighting's gradient darkens the whole frame.
// Drawn by supersampling the pixels on an edge.
std::vector<DrawnSymbol> renderScene(GreyImage& frame, int32_t width, int32_t height,
                                     const std::vector<Placement>& symbols, const Lighting& light);

void gaussianBlur(GreyImage& image, float sigma);
// Rounds to the nearest grey level, clamped to 0 .. 255.
inline uint8_t clampGrey(float v) {
  return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v + 0.5f);
}
void addNoise(GreyImage& image, float sigma, std::mt19937& random);

}  // namespace kelbar::tools
