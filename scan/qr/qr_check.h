#pragma once
// Three finder centres held against the picture: the shape check of
// qr_geometry sees only where the centres lie, and noise, print, textures and
// the patterns of two symbols side by side offer triples of any shape; a
// symbol's modules are where the centres say. Each finder pattern (a dark ring,
// a light ring, a dark core) and its light separator is measured along the
// lines to the other two centres, which gives the symbol's axes at each corner
// under any angle of view; then the pattern is sampled as a whole on those
// axes, and between the patterns the timing patterns must alternate module by
// module, as many modules along the top as down the side.
#include <cstdint>

#include "scan/qr/qr_finder_fit.h"
#include "scan/qr/qr_geometry.h"

namespace kelbar::scan {

struct QrModuleEvidence {
  float lineShare = 0;                // the worst of the six fits along the triangle's sides
  float finderShare = 0;              // the worst of the three patterns sampled on their axes
  int32_t timingModules[2] = {0, 0};  // along the top and down the side, -1 for none
  int32_t dimension = 0;              // the symbol's modules across, when the evidence holds
  bool holds = false;
  const char* rejection = nullptr;  // why not
};

// Where a centre the finder reported shows a finder pattern on the luminance:
// along no line, along its row and its column, or (when `diagonals` asks for
// them) along both diagonals too. Any line through a pattern's centre crosses
// its rings alike, whatever the symbol's turn; bars at a slant fit the row and
// the column, and not the line that runs along them. Fits come from `memo`
// where given (kept for this luminance frame only).
enum class PatternShown { kNone, kRowAndColumn, kEveryLine };
PatternShown showsFinderPattern(const uint8_t* luminance, int32_t width, int32_t height,
                                const FinderCentre& centre, bool inverted, bool diagonals,
                                LineFitMemo* memo = nullptr);

// The modules of the symbol the geometry describes, on a width x height
// luminance frame; an inverted symbol has light modules on a dark ground.
QrModuleEvidence checkQrModules(const uint8_t* luminance, int32_t width, int32_t height,
                                const QrGeometry& geometry, bool inverted,
                                LineFitMemo* memo = nullptr);

}  // namespace kelbar::scan
