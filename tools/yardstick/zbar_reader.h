#pragma once
// ZBar, an independent reader, on the same grey buffers as kelbar-scan.
#include <string>
#include <vector>

#include "tools/corpus/labels.h"
#include "tools/scan/grey_image.h"

namespace zbar {
struct zbar_image_scanner_s;
}

namespace kelbar::tools {

struct ZbarSymbol {
  int32_t format = 0;  // FormatMask value for the 1D formats, 0 for QR
  bool qr = false;
  std::string data;
};

class ZbarReader {
 public:
  ZbarReader();
  ~ZbarReader();
  ZbarReader(const ZbarReader&) = delete;
  ZbarReader& operator=(const ZbarReader&) = delete;

  // Enables the decoders for what the frame is labelled to hold: the four UPC/EAN
  // decoders for a 1D frame, the QR decoder for a QR frame, all five for a frame
  // without a symbol.
  void configureFor(SymbolKind kind);
  std::vector<ZbarSymbol> read(const GreyImage& frame);

 private:
  zbar::zbar_image_scanner_s* scanner_;
};

// The worst of what ZBar reported, against the label.
Verdict judgeZbar(const Label& label, const std::vector<ZbarSymbol>& symbols);

}  // namespace kelbar::tools
