#include "tools/yardstick/zbar_reader.h"

#include <zbar.h>

#include <sys/wait.h>
#include <cstdio>

#include "oned/upc_ean_reader.h"

namespace kelbar::tools {

using namespace zbar;

ZbarReader::ZbarReader() : scanner_(zbar_image_scanner_create()) {}

ZbarReader::~ZbarReader() { zbar_image_scanner_destroy(scanner_); }

void ZbarReader::configureFor(const FrameLabel& frame) {
  // A scanner keeps state from one image to the next, so that what it reads in a
  // frame would depend on the frames before: each frame gets a new one.
  zbar_image_scanner_destroy(scanner_);
  scanner_ = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  const bool linear = frame.has(false), qr = frame.has(true);
  const bool both = linear == qr;  // several kinds, or none
  for (zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_UPCA, ZBAR_EAN8, ZBAR_UPCE}) {
    zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, linear || both ? 1 : 0);
  }
  zbar_image_scanner_set_config(scanner_, ZBAR_QRCODE, ZBAR_CFG_ENABLE, qr || both ? 1 : 0);
}

std::vector<DecodedSymbol> ZbarReader::read(const GreyImage& frame) {
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, static_cast<unsigned>(frame.width),
                      static_cast<unsigned>(frame.height));
  // No cleanup handler: the buffer stays the caller's.
  zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);
  std::vector<DecodedSymbol> symbols;
  if (zbar_scan_image(scanner_, image) > 0) {
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s != nullptr;
         s = zbar_symbol_next(s)) {
      symbols.push_back(
          decodedSymbol(zbar_get_symbol_name(zbar_symbol_get_type(s)), zbar_symbol_get_data(s)));
    }
  }
  zbar_image_destroy(image);
  return symbols;
}

DecodedSymbol decodedSymbol(const std::string& type, const std::string& data) {
  DecodedSymbol d;
  d.type = type;
  d.text = data;
  if (type == "EAN-13" || type == "ISBN-13") d.format = kFormatEan13;
  if (type == "UPC-A") d.format = kFormatUpcA;
  if (type == "EAN-8") d.format = kFormatEan8;
  if (type == "UPC-E") d.format = kFormatUpcE;
  d.qr = type == "QR-Code";
  return d;
}

bool runZbarimg(const std::string& file, std::vector<DecodedSymbol>& symbols,
                const std::string& options) {
  // The file goes between single quotes.
  for (char c : file) {
    if (c == '\'') return false;
  }
  FILE* out = popen(("zbarimg -q " + options + " '" + file + "' 2>/dev/null").c_str(), "r");
  if (out == nullptr) return false;
  char line[4096];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t colon = text.find(':');
    if (colon != std::string::npos)
      symbols.push_back(decodedSymbol(text.substr(0, colon), text.substr(colon + 1)));
  }
  // zbarimg exits 0 with symbols, 4 with none; 127 is the shell's "not found".
  const int status = pclose(out);
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 4);
}

}  // namespace kelbar::tools
