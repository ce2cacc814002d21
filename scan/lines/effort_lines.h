#pragma once
// The lines of the effort presets: a scan at one decodes the lines of those
// below it too, first, from the same binarized frame, so that what the fast
// effort reads the default reads, and what the default reads the thorough one
// reads. Whether a line reads a symbol of modules near a pixel, or a soft one,
// depends on where it meets the pixels, and the efforts' lines lie differently.
#include <cstdint>
#include <vector>

#include "scan/scanner.h"

namespace kelbar::scan {

// The lines a scan decodes across bars, and the attempts on them.
struct LineSet {
  int32_t directions = 24;
  int32_t lineSpacing = 5;
  bool rowBinarizer = true, sharpen = true, inverted = true;
};

// The line sets of the effort presets below the one whose directions and line
// spacing the options have, each attempt on only where the options have it
// (none for other directions or spacings, or for every line), then the
// options' own.
std::vector<LineSet> effortLineSets(const ScanOptions& options);

}  // namespace kelbar::scan
