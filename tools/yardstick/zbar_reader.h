#pragma once
// ZBar, an independent reader, on the same grey buffers as kelbar-scan; and
// zbarimg, its command-line program, on the same files.
#include <string>
#include <vector>

#include "tools/corpus/labels.h"
#include "tools/picture/grey_image.h"

namespace zbar {
struct zbar_image_scanner_s;
}

namespace kelbar::tools {

class ZbarReader {
 public:
  ZbarReader();  // every decoder at ZBar's own defaults, as zbarimg has them
  ~ZbarReader();
  ZbarReader(const ZbarReader&) = delete;
  ZbarReader& operator=(const ZbarReader&) = delete;

  // A new scanner with only the decoders for what the frame is labelled to hold:
  // the four UPC/EAN decoders for 1D symbols, the QR decoder for QR, all five for
  // a frame with both kinds or with no symbol.
  void configureFor(const FrameLabel& frame);
  std::vector<DecodedSymbol> read(const GreyImage& frame);

 private:
  zbar::zbar_image_scanner_s* scanner_;
};

// The symbol from ZBar's name for its type and the decoded data ("EAN-13" and
// "ISBN-13" are EAN-13, "QR-Code" is QR; other names stay unlabelled).
DecodedSymbol decodedSymbol(const std::string& type, const std::string& data);

// Runs `zbarimg -q OPTIONS FILE` and parses its TYPE:DATA lines; false when
// zbarimg could not be run.
bool runZbarimg(const std::string& file, std::vector<DecodedSymbol>& symbols,
                const std::string& options = "");

}  // namespace kelbar::tools
