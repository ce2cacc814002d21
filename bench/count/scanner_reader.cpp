#include "scanner_reader.h"

#include <optional>

#include "tools/scan/frame_scanner.h"

namespace kelbar {
namespace bench {

namespace {

class ScannerReader : public FrameReader {
 public:
  void prepare(const Frame& frame) override {
    image_.width = frame.width;
    image_.height = frame.height;
    image_.pixels = frame.pixels;
    scanner_.emplace(tools::ScanOptions{});
    result_ = {};  // not freed inside the count
  }

  void scan() override { result_ = scanner_->scan(image_); }

  std::string reads() override {
    std::string out;
    for (const tools::LinearRead& r : result_.symbols) {
      out += (out.empty() ? "" : " ") + std::string(tools::formatName(r.format)) + ":" + r.digits;
    }
    for (size_t k = 0; k < result_.qrSymbols.size(); ++k) out += out.empty() ? "QR" : " QR";
    return out.empty() ? "-" : out;
  }

 private:
  tools::GreyImage image_;
  std::optional<tools::FrameScanner> scanner_;
  tools::FrameScan result_;
};

}  // namespace

std::unique_ptr<FrameReader> makeScannerReader() { return std::make_unique<ScannerReader>(); }

}  // namespace bench
}  // namespace kelbar
