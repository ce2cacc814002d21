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

// Limits of the plausibility check. A square seen from an angle pictures as
// any quadrilateral: the limits pass views whose corners move by up to about
// 15 % of the side, at any turn, and leave it to the symbol's modules
// (qr_check) to tell a symbol from the shapes that print and noise produce.
struct QrShapeLimits {
  // Largest over smallest centre module size, as the finder measures them along
  // the rows: a turned, foreshortened pattern is wider on its row.
  float moduleSizeRatio = 2.5f;
  float sideMismatch = 0.6f;   // |a - b| / max(a, b) for the two sides at the corner
  float cornerCosine = 0.75f;  // |cos| of the corner angle (0 is a right angle)
  int unconfirmedCentres = 1;  // centres the finder saw on one row only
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

// Orders the centres (the corner is centres[corner], by default the one
// opposite the longest side; top right and bottom left follow from the turning
// sense) and estimates the size.
QrGeometry describeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits,
                            int corner = -1);

}  // namespace kelbar::tools
