#pragma once
// A folder of photos laid out for measuring: frames/ with the pictures,
// labels.tsv with the 1D ground truth (file, format, digits, ...) and
// qr-labels.tsv with the QR symbols' boxes (file, symbols, boxes, ...), each
// tab-separated under a header that names its columns.
#include <cstdint>
#include <string>
#include <vector>

namespace kelbar::tools {

// An axis-aligned box round one QR symbol, in frame pixels.
struct QrBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Photo {
  std::string file;  // within frames/
  // 1D: a symbol of known value (format a FormatMask value, digits with the check
  // digit), a symbol of unknown or suspect value (not scored), or no symbol.
  enum class Linear { kAbsent, kLabelled, kPresence, kNone } linear = Linear::kAbsent;
  int32_t format = 0;
  std::string digits;
  bool qr = false;  // listed in qr-labels.tsv
  std::vector<QrBox> boxes;
};

// The photos of both lists, in the order they first appear (labels.tsv first);
// false with the file, line and reason in error for anything malformed.
bool loadPhotoSet(const std::string& dir, std::vector<Photo>& photos, std::string& error);

}  // namespace kelbar::tools
