#pragma once
// How reads of a photo are scored. 1D: the photo is read when some reported
// value equals its label, misread when some reported value differs from it (a
// photo without a symbol is misread by any value). QR: a finder triple locates
// a symbol when its three centres lie inside the symbol's box grown by 5 % of
// the box's longer side (at least 4 pixels) and both sides from the top-left
// centre are at least 0.35 of the box's shorter side; triples and boxes are
// matched one to one, and every triple left without a box is bad.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/yardstick/photo_set.h"

namespace kelbar::tools {

// The value a 1D read is compared by: UPC-A and UPC-E (expanded to UPC-A) as
// the EAN-13 with a leading 0, the others as they are.
std::string comparableDigits(int32_t format, const std::string& digits);

struct LinearVerdict {
  bool read = false, misread = false;
};
// `values` as comparableDigits gives them; a photo whose 1D symbol is not
// scored (no label, or its value unknown) is neither.
LinearVerdict scoreLinear(const Photo& photo, const std::vector<std::string>& values);

// Finder centres, or the corners a reader gives in their place: top left, top
// right, bottom left.
struct Triple {
  double x[3] = {}, y[3] = {};
};

bool locates(const Triple& triple, const QrBox& box);

struct QrVerdict {
  int32_t located = 0, bad = 0;
};
// The largest one-to-one matching of triples to the boxes they locate.
QrVerdict scoreTriples(const std::vector<Triple>& triples, const std::vector<QrBox>& boxes);

}  // namespace kelbar::tools
