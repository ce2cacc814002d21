#pragma once
// Frames drawn for the scanner's unit tests: UPC/EAN symbols (from the test
// row generator's bar codes, independent of the scanner's own layout) placed
// at any angle and scale on a grey ground, with the frame positions of their
// start and end guard centres.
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

// Draws the symbol with a quiet zone of 11 modules and 3 modules of paper above
// and below, 4 x 4 samples per pixel.
DrawnSymbol drawSymbol(SyntheticFrame& frame, UpcEanSymbology symbology, const std::string& digits,
                       const SymbolPlacement& place);

}  // namespace kelbar::scan
