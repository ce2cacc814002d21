#include "scan/scanner.h"

#include <algorithm>
#include <cstddef>

#include "scan/pass_schedule.h"

namespace kelbar::scan {

namespace {

// Every coverage field as a default scan has it, so that a preset does not
// depend on what was set before it.
void setDefaultCoverage(ScanOptions& options) {
  const ScanOptions d;
  options.directions = d.directions;
  options.lineSpacing = d.lineSpacing;
  options.everyLine = d.everyLine;
  options.rowBinarizer = d.rowBinarizer;
  options.sharpen = d.sharpen;
  options.inverted = d.inverted;
  options.denseQr = d.denseQr;
}

}  // namespace

void setFastEffort(ScanOptions& options) {
  setDefaultCoverage(options);
  options.directions = 4;
  options.lineSpacing = 8;
  options.rowBinarizer = false;
  options.inverted = false;
}

void setThoroughEffort(ScanOptions& options) {
  setDefaultCoverage(options);
  options.directions = 24;
  options.lineSpacing = 3;
  options.denseQr = true;
}

const char* formatName(int32_t format) {
  switch (format) {
    case kFormatEan13: return "EAN-13";
    case kFormatUpcA: return "UPC-A";
    case kFormatEan8: return "EAN-8";
    case kFormatUpcE: return "UPC-E";
    default: return "?";
  }
}

// The workers read rows one after another: a frame whose rows have gaps is
// copied into rows without them first.
class Scanner::Engine {
 public:
  explicit Engine(const ScanOptions& options) : scanner_(options) {}

  FrameScan scan(const Frame& frame) {
    if (!valid(frame)) return FrameScan();
    return scanner_.scan(packed(frame));
  }

  std::vector<uint8_t> binarizedView(const Frame& frame, const PassKind& pass) {
    if (!valid(frame)) return {};
    return scanner_.binarizedView(packed(frame), pass);
  }

 private:
  static bool valid(const Frame& frame) {
    return frame.pixels != nullptr && frame.width > 0 && frame.height > 0 &&
           frame.stride >= frame.width;
  }

  Frame packed(const Frame& frame) {
    if (frame.stride == frame.width) return frame;
    const size_t width = static_cast<size_t>(frame.width);
    rows_.resize(width * frame.height);
    for (int32_t y = 0; y < frame.height; ++y) {
      const uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.stride;
      std::copy(row, row + width, rows_.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    return {rows_.data(), frame.width, frame.height, frame.width};
  }

  PassSchedule scanner_;
  std::vector<uint8_t> rows_;  // the frame without gaps between its rows
};

Scanner::Scanner(const ScanOptions& options) : engine_(std::make_unique<Engine>(options)) {}
Scanner::~Scanner() = default;
Scanner::Scanner(Scanner&&) noexcept = default;
Scanner& Scanner::operator=(Scanner&&) noexcept = default;

FrameScan Scanner::scan(const Frame& frame) { return engine_->scan(frame); }

std::vector<uint8_t> Scanner::binarizedView(const Frame& frame, const PassKind& pass) {
  return engine_->binarizedView(frame, pass);
}

}  // namespace kelbar::scan
