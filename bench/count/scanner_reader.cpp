/*
 * Adapts the frame scanner to the FrameReader interface, with the engine alias covering two
 * scanner interfaces chosen at compile time. prepare() must run before scan(), which uses the
 * scanner built there, and reads() then turns the stored result into text.
 */
#include "scanner_reader.h"

#include <optional>

// The engine behind its public header where the counted tree has one; an older
// tree's frame scanner in tools/scan otherwise.
#if __has_include("scan/scanner.h")
#include "scan/scanner.h"
namespace engine = kelbar::scan;
#define KELBAR_COUNT_ENGINE_HEADER 1
#else
#include "tools/scan/frame_scanner.h"
namespace engine = kelbar::tools;
#endif

namespace kelbar {
namespace bench {

namespace {

class ScannerReader : public FrameReader {
 public:
  void prepare(const Frame& frame) override {
#ifdef KELBAR_COUNT_ENGINE_HEADER
    // Only a pointer is kept here, so the caller's frame must stay alive and unchanged until
    // scan() has run. Rows are packed, hence a stride equal to the width.
    frame_.pixels = frame.pixels.data();
    frame_.width = frame_.stride = frame.width;
    frame_.height = frame.height;
#else
    frame_.width = frame.width;
    frame_.height = frame.height;
    frame_.pixels = frame.pixels;
#endif
    // Replaces the previous scanner, so no state carries over between frames.
    scanner_.emplace(engine::ScanOptions{});
    result_ = {};  // not freed inside the count
  }

  void scan() override { result_ = scanner_->scan(frame_); }

  std::string reads() override {
    std::string out;
    for (const engine::LinearRead& r : result_.symbols) {
      out += (out.empty() ? "" : " ") + std::string(engine::formatName(r.format)) + ":" + r.digits;
    }
    // QR symbols follow the linear ones and add no content, only one "QR" each.
    for (size_t k = 0; k < result_.qrSymbols.size(); ++k) out += out.empty() ? "QR" : " QR";
    return out.empty() ? "-" : out;
  }

 private:
#ifdef KELBAR_COUNT_ENGINE_HEADER
  engine::Frame frame_;
  std::optional<engine::Scanner> scanner_;
#else
  engine::GreyImage frame_;
  std::optional<engine::FrameScanner> scanner_;
#endif
  engine::FrameScan result_;
};

}  // namespace

std::unique_ptr<FrameReader> makeScannerReader() { return std::make_unique<ScannerReader>(); }

}  // namespace bench
}  // namespace kelbar
