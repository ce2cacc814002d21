#pragma once
// The corpus labels (labels.tsv) and the verdict on what a reader reported for
// a labelled frame. Shared by the generator, the end-to-end check, the
// yardstick and the held-out set, so that all agree on what a read and a
// misread are.
//
// labels.tsv is tab-separated: a header line, then one line per symbol, the
// lines of one frame next to each other; a frame without a symbol has one line
// whose format is "-". The columns:
//   file      the frame, relative to the corpus directory
//   class     what the frame is a case of: clean, blur, turned-12-30, empty-text, ...
//   level     the class's strength for this frame (blur sigma, noise sigma, turn in
//             degrees, module pixels, ...; 0 when the class has none)
//   width, height   the frame's size in pixels
//   format    ean13, upca, ean8, upce, qr, or "-" for no symbol
//   text      the digits with their check digit, the text of a QR symbol, or "-"
//   module_px the symbol's module size in pixels
//   outline   the symbol's corners in frame pixels as x,y,x,y,x,y,x,y: the top left,
//             top right, bottom right and bottom left of its bars or modules (in the
//             symbol's own orientation, quiet zone excluded), or "-"
//   centres   for QR, the true finder centres x,y,x,y,x,y: top left, top right,
//             bottom left; "-" otherwise
#include <string>
#include <vector>

#include "scan/scanner.h"

namespace kelbar::tools {

struct SymbolLabel {
  bool qr = false;
  int32_t format = 0;  // FormatMask value of a 1D symbol, 0 for QR
  std::string text;    // digits of a 1D symbol (with check digit), text of a QR symbol
  float modulePixels = 0;
  float outline[4][2] = {};
  float centres[3][2] = {};  // QR only
};

struct FrameLabel {
  std::string file;
  std::string group;  // the class
  float level = 0;
  int32_t width = 0, height = 0;
  std::vector<SymbolLabel> symbols;  // none for a frame without a symbol
  bool has(bool qr) const;
};

std::string labelHeader();
// The lines of one frame, each ending in a newline.
std::string labelLines(const FrameLabel& frame);
bool loadLabels(const std::string& path, std::vector<FrameLabel>& frames, std::string& error);

// "EAN-13 5901234123457" or "QR KELBAR-CORPUS-V1".
std::string describe(const SymbolLabel& symbol);

// What became of one labelled symbol.
enum class Outcome {
  kMissed,
  kRead,       // its exact content (a QR's three finder centres each within one module)
  kImprecise,  // the right content reported off the symbol: a 1D read whose line does not
               // cross it, finder centres near the true ones but not all within one module
};

struct FrameVerdict {
  std::vector<Outcome> symbols;       // one per labelled symbol, in label order
  std::vector<std::string> misreads;  // each reported symbol that the frame does not hold
  int32_t count(Outcome outcome) const;
};

// A symbol as a decoding reader (ZBar) reports it: type and content.
struct DecodedSymbol {
  std::string type;    // the reader's name for the symbology
  int32_t format = 0;  // FormatMask value of a 1D format we label, else 0
  bool qr = false;
  std::string text;
};

// The 13-digit form that makes an EAN-13 with leading 0 and its UPC-A equal.
std::string normalizedDigits(int32_t format, const std::string& digits);

// Everything kelbar-scan reported for the frame: 1D reads by format and digits
// (a read whose line misses the symbol is imprecise); a finder triple is a read
// of the QR symbol whose three true centres each have a reported one within one
// module, a misread when a reported centre lies more than three modules from
// every true centre of every QR symbol in the frame (three centres taken from
// two symbols are no symbol either), imprecise in between.
FrameVerdict judgeScan(const FrameLabel& frame, const scan::FrameScan& scan);

// Decoded symbols against the frame: a read when type and content match a
// labelled symbol, a misread otherwise (also a symbology we do not label).
FrameVerdict judgeDecoded(const FrameLabel& frame, const std::vector<DecodedSymbol>& decoded);

}  // namespace kelbar::tools
