#include "tools/yardstick/zbar_reader.h"

#include <zbar.h>

#include "oned/upc_ean_reader.h"

namespace kelbar::tools {

using namespace zbar;

ZbarReader::ZbarReader() : scanner_(zbar_image_scanner_create()) {}

ZbarReader::~ZbarReader() { zbar_image_scanner_destroy(scanner_); }

void ZbarReader::configureFor(SymbolKind kind) {
  zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  const bool linear = kind != SymbolKind::kQr;
  const bool qr = kind != SymbolKind::kLinear;
  for (zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_UPCA, ZBAR_EAN8, ZBAR_UPCE}) {
    zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, linear ? 1 : 0);
  }
  zbar_image_scanner_set_config(scanner_, ZBAR_QRCODE, ZBAR_CFG_ENABLE, qr ? 1 : 0);
}

std::vector<ZbarSymbol> ZbarReader::read(const GreyImage& frame) {
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, static_cast<unsigned>(frame.width),
                      static_cast<unsigned>(frame.height));
  // No cleanup handler: the buffer stays the caller's.
  zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);
  std::vector<ZbarSymbol> symbols;
  if (zbar_scan_image(scanner_, image) > 0) {
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s != nullptr;
         s = zbar_symbol_next(s)) {
      ZbarSymbol symbol;
      symbol.data = zbar_symbol_get_data(s);
      switch (zbar_symbol_get_type(s)) {
        case ZBAR_EAN13: symbol.format = kFormatEan13; break;
        case ZBAR_UPCA: symbol.format = kFormatUpcA; break;
        case ZBAR_EAN8: symbol.format = kFormatEan8; break;
        case ZBAR_UPCE: symbol.format = kFormatUpcE; break;
        case ZBAR_QRCODE: symbol.qr = true; break;
        default: break;
      }
      symbols.push_back(symbol);
    }
  }
  zbar_image_destroy(image);
  return symbols;
}

Verdict judgeZbar(const Label& label, const std::vector<ZbarSymbol>& symbols) {
  Verdict verdict = Verdict::kMissed;
  for (const ZbarSymbol& s : symbols) {
    const Verdict v =
        s.qr ? (label.kind == SymbolKind::kQr && s.data == label.text ? Verdict::kRead
                                                                      : Verdict::kMisread)
             : judgeLinear(label, s.format, s.data);
    if (v == Verdict::kMisread) return v;
    verdict = v;
  }
  return verdict;
}

}  // namespace kelbar::tools
