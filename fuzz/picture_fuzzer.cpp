// kelbar-scan's way from a file's bytes to what it reads: any bytes as a PNG,
// JPEG or PGM/PPM file (or none), decoded, then the decoded frame scanned.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/scanner.h"
#include "tools/picture/frame_view.h"
#include "tools/picture/grey_image.h"

namespace {

// Small frames keep a run short; the limit itself is the command-line test's.
constexpr int64_t kMaxPixels = 1 << 18;

uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

uint32_t bigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// libpng stops at the first chunk whose CRC is wrong, as almost every mutation
// of a PNG makes it: the CRC of each whole chunk is set right, so that the
// mutations reach what the chunks hold.
void fixPngCrcs(std::vector<uint8_t>& file) {
  if (file.size() < 8 || file[0] != 0x89 || file[1] != 'P') return;
  for (size_t at = 8; file.size() - at >= 12;) {
    const uint32_t length = bigEndian(&file[at]);
    if (length > file.size() - at - 12) return;
    const uint32_t crc = crc32(&file[at + 4], length + 4);
    for (int k = 0; k < 4; ++k)
      file[at + 8 + length + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    at += 12 + size_t{length};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelbar::tools;
  std::vector<uint8_t> file(data, data + size);
  fixPngCrcs(file);
  GreyImage frame;
  std::string error;
  if (!decodeGreyImage(file.data(), file.size(), frame, error, kMaxPixels)) {
    // A refusal hands on no frame and always says why.
    if (!frame.pixels.empty() || frame.width != 0 || error.empty()) __builtin_trap();
    return 0;
  }
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
    __builtin_trap();
  }
  kelbar::scan::Scanner().scan(frameView(frame));
  return 0;
}
