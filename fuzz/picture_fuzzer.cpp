// kelbar-scan's way from a file's bytes to what it reads: any bytes as a PNG,
// JPEG or PGM/PPM file (or none), decoded, then the decoded frame scanned.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/scan/frame_scanner.h"
#include "tools/scan/grey_image.h"

namespace {

// Small frames keep a run short; the limit itself is the command-line test's.
constexpr int64_t kMaxPixels = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelbar::tools;
  GreyImage frame;
  std::string error;
  if (!decodeGreyImage(data, size, frame, error, kMaxPixels)) {
    // A refusal hands on no frame and always says why.
    if (!frame.pixels.empty() || frame.width != 0 || error.empty()) __builtin_trap();
    return 0;
  }
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
    __builtin_trap();
  }
  FrameScanner scanner{ScanOptions()};
  scanner.scan(frame);
  return 0;
}
