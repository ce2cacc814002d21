#pragma once
// What three finder-pattern centres say about a QR symbol, and whether they can
// be one at all: the library's finder reports any three centres it confirmed,
// so a noisy frame yields "finder patterns" that form no symbol.
#include "scan/scanner.h"

namespace kelbar::scan {

// Orders the centres (the corner is centres[corner], by default the one
// opposite the longest side; top right and bottom left follow from the turning
// sense) and estimates the size.
QrGeometry describeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits,
                            int corner = -1);

}  // namespace kelbar::scan
