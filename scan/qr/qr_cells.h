#pragma once
// The cells of a bar map that lie wholly inside a QR symbol found, quiet zone
// included: whatever their modules look like, no 1D symbol's bars are there,
// so that the scan lines need not cross them.
#include <vector>

#include "scan/frame/bar_map.h"
#include "scan/scanner.h"

namespace kelbar::scan {

// Clears the bars of every cell, at every level, wholly inside one of the symbols.
void clearQrSymbolCells(const std::vector<QrRead>& symbols, BarMap& map);

}  // namespace kelbar::scan
