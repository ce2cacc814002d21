#pragma once
// What three finder-pattern centres say about a QR symbol, and whether they can
// be one at all: the library's finder reports any three centres it confirmed,
// so a noisy frame yields "finder patterns" that form no symbol.
#include "scan/scanner.h"

namespace kelbar::scan {

// Orders the centres (the corner is centres[corner], by default the one
// opposite the longest side; top right and bottom left follow from the turning
// sense) and estimates the size.
// Why the centres are no symbol whichever is its corner (how often the finder
// confirmed them, how their module sizes compare); null when they may be one.
const char* rejectionAtEveryCorner(const FinderCentre centres[3], const QrShapeLimits& limits);

QrGeometry describeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits,
                            int corner = -1);
// The corners of a symbol of `dimension` modules whose finder centres are tl, tr
// and bl, `out` modules beyond the centres (3.5 reach its edge): top left, top
// right, bottom right, bottom left.
void qrSquareCorners(const FinderCentre& tl, const FinderCentre& tr, const FinderCentre& bl,
                     int dimension, float out, FramePoint corners[4]);

// Whether describeQrSymbol finds the shape plausible, without its description.
bool mayBeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits, int corner);

}  // namespace kelbar::scan
