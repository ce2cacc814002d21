#pragma once
// The scan lines a scan may decode: its directions over a half turn, and in
// each the parallel lines `spacing` pixels apart, line j at offset
// j * spacing + spacing / 2. A scan that decodes the lines of several efforts
// holds all their directions; those of the lines in use are `planned`.
#include <cstdint>
#include <vector>

#include "scan/lines/scan_line.h"

namespace kelbar::scan {

// Shorter stretches of line hold no symbol (an EAN-8 of one pixel per module is 67).
constexpr int32_t kMinSamples = 40;

struct LineGrid {
  std::vector<LineDirection> directions;
  int32_t spacing = 1;
  std::vector<int32_t> planned;  // indices into directions

  // `directions` and `spacing` of at least 1, all of them planned.
  LineGrid(int32_t directionCount, int32_t lineSpacing);

  // The indices of directionCount directions spread over a half turn, each
  // added to `directions` unless it is there already.
  std::vector<int32_t> addDirections(int32_t directionCount);

  float offset(int32_t line) const { return static_cast<float>(line * spacing + spacing / 2); }
  // The first and last lines whose offsets lie in [low, high].
  void lines(float low, float high, int32_t* first, int32_t* last) const;
};

}  // namespace kelbar::scan
