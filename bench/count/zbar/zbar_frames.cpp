// kelbar-count-zbar: ZBar's zbar_scan_image on each listed frame, between the
// instruction-count plugin's markers, with the decoders the frame scanner has
// (EAN-13, UPC-A, EAN-8, UPC-E and QR) and no others, each at ZBar's defaults.
// Built against ZBar's own Debian packages for the ABI (a sysroot of them that
// scripts/arm-zbar-sysroot.sh unpacks) and run under qemu-user with that tree.
//   kelbar-count-zbar NAME=PGM...
#include <zbar.h>

#include <cstdio>
#include <string>

#include "frame_scans.h"

namespace kelbar {
namespace bench {

namespace {

class ZbarReader : public FrameReader {
 public:
  ~ZbarReader() override { release(); }

  void prepare(const Frame& frame) override {
    release();
    // A new scanner for every frame, as the yardstick has it: what one reads must
    // not depend on the frames before.
    scanner_ = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner_, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    for (const zbar::zbar_symbol_type_t type :
         {zbar::ZBAR_EAN13, zbar::ZBAR_UPCA, zbar::ZBAR_EAN8, zbar::ZBAR_UPCE, zbar::ZBAR_QRCODE}) {
      zbar::zbar_image_scanner_set_config(scanner_, type, zbar::ZBAR_CFG_ENABLE, 1);
    }
    image_ = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image_, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image_, static_cast<unsigned>(frame.width),
                              static_cast<unsigned>(frame.height));
    // No cleanup handler: the pixels stay the frame's.
    zbar::zbar_image_set_data(image_, frame.pixels.data(), frame.pixels.size(), nullptr);
  }

  void scan() override { zbar::zbar_scan_image(scanner_, image_); }

  std::string reads() override {
    std::string out;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image_); s != nullptr;
         s = zbar::zbar_symbol_next(s)) {
      const zbar::zbar_symbol_type_t type = zbar::zbar_symbol_get_type(s);
      out += out.empty() ? "" : " ";
      out += type == zbar::ZBAR_QRCODE ? std::string("QR")
                                       : std::string(zbar::zbar_get_symbol_name(type)) + ":" +
                                             zbar::zbar_symbol_get_data(s);
    }
    return out.empty() ? "-" : out;
  }

 private:
  void release() {
    if (image_ != nullptr) zbar::zbar_image_destroy(image_);
    if (scanner_ != nullptr) zbar::zbar_image_scanner_destroy(scanner_);
    image_ = nullptr;
    scanner_ = nullptr;
  }

  zbar::zbar_image_scanner_t* scanner_ = nullptr;
  zbar::zbar_image_t* image_ = nullptr;
};

}  // namespace

}  // namespace bench
}  // namespace kelbar

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelbar-count-zbar NAME=PGM...\n");
    return 2;
  }
  kelbar::bench::ZbarReader reader;
  return kelbar::bench::countFrameScans(argc - 1, argv + 1, reader);
}
