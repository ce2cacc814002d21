#pragma once
// Drawing one labelled frame: a symbol on a paper label on a table, seen through
// a camera that may turn, mirror, tilt and blur it, light it unevenly and add noise.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/scan/grey_image.h"

namespace kelbar::tools {

// A symbol as modules: rows of 0 (light) and 1 (dark). A 1D symbol has one row,
// drawn as bars `barModules` high.
struct SymbolMaster {
  bool linear = true;
  std::string format;  // ean13, upca, ean8, upce or qr
  std::string data;    // what the encoder was given
  std::vector<std::vector<uint8_t>> modules;
  int32_t columns() const { return static_cast<int32_t>(modules.front().size()); }
};

struct Camera {
  int32_t width = 640, height = 480;
  float modulePixels = 3;  // scale
  float turnDegrees = 0;   // rotation in the image plane (90 is a quarter turn)
  bool mirrored = false;
  float perspective = 0;         // how much shorter the far side is, 0.15 = 15 %
  float shiftX = 0, shiftY = 0;  // placement, as a fraction of the free room (-1 .. 1)
};

struct Lighting {
  int32_t paper = 215, ink = 35, table = 110;
  float gradient = 0;       // darkening across the frame, 0.6 = the far corner at 40 %
  float gradientAngle = 0;  // radians
};

// Renders the scene by supersampling; writes the true frame positions of the
// QR finder centres (top left, top right, bottom left) when the master is QR,
// and the module size it drew at (smaller than asked when the label had to fit).
GreyImage renderScene(const SymbolMaster& master, const Camera& camera, const Lighting& light,
                      float centres[3][2], float* modulePixels);

void gaussianBlur(GreyImage& image, float sigma);
void addNoise(GreyImage& image, float sigma, std::mt19937& random);

// Frames with no symbol: noise, smooth blobs, or rows of text-like marks.
GreyImage renderEmpty(int32_t width, int32_t height, int32_t kind, float level,
                      std::mt19937& random);

}  // namespace kelbar::tools
