#pragma once
// The fast row scan of the finder: the same state machine as the pixel walk,
// run over the positions of the row's colour changes.
#include "qrcode/finder_scan.h"

namespace kelbar {

// Scans row scan->y for finder patterns; the same confirmations, in the same
// order, as scanning it pixel by pixel.
void scanRowByChanges(FinderScan* scan);

}  // namespace kelbar
