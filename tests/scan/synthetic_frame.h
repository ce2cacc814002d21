#pragma once
// Frames drawn for the scanner's unit tests: UPC/EAN symbols (from the test
// row generator's bar codes, independent of the scanner's own layout) placed
// at any angle and scale on a grey ground, with the frame positions of their
// start and end guard centres; QR symbols seen square-on or from an angle,
// with their true finder centres.
#include <cstdint>
#include <string>
#include <vector>

#include "scan/scanner.h"
#include "tests/oned/upc_ean_row_generator.h"

namespace kelbar::scan {

// A frame the tests draw into, its rows one after another.
struct SyntheticFrame {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  Frame view() const { return {pixels.data(), width, height, width}; }
};

struct SymbolPlacement {
  float centreX = 0, centreY = 0;
  float module = 2;               // pixels per module
  float degrees = 0;              // the reading direction, from the rows towards the columns
  float height = 60;              // bar height in pixels
  uint8_t ink = 30, paper = 220;  // exchanged for light bars on a dark ground
};

// Where the drawn symbol's guard centres lie in the frame.
struct DrawnSymbol {
  float startX = 0, startY = 0, endX = 0, endY = 0;
};

// A frame of width x height pixels of one grey level.
SyntheticFrame blankFrame(int32_t width, int32_t height, uint8_t grey);

// The frame block-binarized, as the scanner's own pass sees it.
std::vector<int32_t> binarized(const SyntheticFrame& frame);

// Draws the symbol with a quiet zone of 11 modules and 3 modules of paper above
// and below, 4 x 4 samples per pixel.
DrawnSymbol drawSymbol(SyntheticFrame& frame, UpcEanSymbology symbology, const std::string& digits,
                       const SymbolPlacement& place);

// The modules of a QR symbol of `dimension` (1 dark): finder patterns with their
// separators, the timing patterns, and modules drawn from the seed elsewhere.
std::vector<uint8_t> qrModules(int32_t dimension, uint32_t seed);

// Where a QR symbol's corners (of its modules, quiet zone excluded) fall in the
// frame: top left, top right, bottom right, bottom left; any quadrilateral is
// the symbol seen from some angle.
struct QrPlacement {
  float corners[4][2] = {};
  uint8_t ink = 30, paper = 220;
};

// Square-on, `module` pixels a module, centred on (x, y), turned by `degrees`.
QrPlacement squareQr(int32_t dimension, float x, float y, float module, float degrees);

// A true finder centre, with the module the finder measures along the row
// through it (the finder pattern's width on that row over 7).
struct QrCentre {
  float x = 0, y = 0, rowModule = 0;
};

// Draws the modules with four modules of quiet zone through the projective map
// of the placement, 4 x 4 samples per pixel; writes the top-left, top-right and
// bottom-left finder centres.
void drawQr(SyntheticFrame& frame, const std::vector<uint8_t>& modules, int32_t dimension,
            const QrPlacement& place, QrCentre centres[3]);

}  // namespace kelbar::scan
