#pragma once
// The corpus labels (labels.tsv) and the verdict on what a reader reported for
// a labelled frame. Shared by the generator, the end-to-end check and the
// yardstick, so that all three agree on what a read and a misread are.
#include <string>
#include <vector>

#include "tools/scan/frame_scanner.h"

namespace kelbar::tools {

enum class SymbolKind { kNone, kLinear, kQr };

struct Label {
  std::string file;   // relative to the corpus directory
  std::string group;  // degradation class: clean, blur, noise, ...
  float level = 0;    // its strength: blur sigma in modules, noise sigma in grey levels, ...
  SymbolKind kind = SymbolKind::kNone;
  int32_t format = 0;  // FormatMask value of a 1D symbol
  std::string text;    // digits of a 1D symbol (with check digit), text of a QR symbol
  float modulePixels = 0;
  int32_t qrDimension = 0;
  float centres[3][2] = {};  // true finder centres of a QR symbol: top left, top right, bottom left
  int32_t width = 0, height = 0;
};

std::string labelHeader();
std::string labelLine(const Label& label);
bool loadLabels(const std::string& path, std::vector<Label>& labels, std::string& error);

// What a reader made of a frame.
enum class Verdict {
  kRead,       // the labelled symbol, exactly
  kMissed,     // nothing (the right answer for a frame without a symbol)
  kMisread,    // something that is not there: wrong digits, a symbol on an empty frame, a misplaced
               // QR
  kImprecise,  // QR centres near the true ones but not all within one module
};

// The 13-digit form that makes an EAN-13 with leading 0 and its UPC-A equal.
std::string normalizedDigits(int32_t format, const std::string& digits);

// A 1D read reported as format and digits, against the label.
Verdict judgeLinear(const Label& label, int32_t format, const std::string& digits);

// Finder centres against the label: read when every true centre has one within
// one module, misread when some reported centre is more than three modules from
// every true one.
Verdict judgeCentres(const Label& label, const float centres[3][2]);

// Everything kelbar-scan reported for the frame; the worst reading decides.
Verdict judgeScan(const Label& label, const FrameScan& scan, std::string* why);

}  // namespace kelbar::tools
