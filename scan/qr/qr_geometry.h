#pragma once
// What three finder-pattern centres say about a QR symbol, and whether they can
// be one at all: the library's finder reports any three centres it confirmed,
// so a noisy frame yields "finder patterns" that form no symbol.
#include <string>

namespace kelbar::tools {

struct FinderCentre {
  float x = 0;
  float y = 0;
  float moduleSize = 0;
  float confirmations = 0;
};

// Limits of the plausibility check; the defaults pass perspective and rotation
// of a few degrees and reject the shapes that noise produces.
struct QrShapeLimits {
  float moduleSizeRatio = 1.4f;  // largest over smallest centre module size
  float sideMismatch = 0.2f;     // |a - b| / max(a, b) for the two sides at the corner
  float cornerCosine = 0.2f;     // |cos| of the corner angle (0 is a right angle)
  float dimensionSlack = 1.5f;   // modules the estimate may be off 21 + 4k
  int unconfirmedCentres = 1;    // centres the finder saw on one row only
};

struct QrGeometry {
  FinderCentre topLeft, topRight, bottomLeft;
  float moduleSize = 0;  // mean of the three, corrected for the symbol's turn
  float rawDimension = 0;
  int dimension = 0;  // nearest 21 + 4k
  int version = 0;    // (dimension - 17) / 4
  bool plausible = false;
  std::string rejection;  // why not, when not plausible
};

// Orders the centres (the corner is the one opposite the longest side; top
// right and bottom left follow from the turning sense) and estimates the size.
QrGeometry describeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits);

}  // namespace kelbar::tools
