#include "tools/picture/jpeg_scans.h"

namespace kelbar::tools {
namespace {

constexpr uint8_t kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA;

bool isFrameHeader(uint8_t marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, with no length after them.
bool standsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

void forEachJpegScan(const uint8_t* data, size_t size,
                     const std::function<bool(const JpegScan&)>& visit) {
  size_t at = 2;  // after SOI
  bool framed = false;
  while (at < size) {
    // The next marker: bytes before it are skipped, as the decoder skips
    // them, and so are fill bytes of 0xFF.
    while (at < size && data[at] != 0xFF) ++at;
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) return;
    const uint8_t marker = data[at++];
    if (marker == 0x00) continue;  // no marker: a stuffed byte out of place
    if (marker == kEndOfImage || marker == kStartOfImage) return;
    if (standsAlone(marker)) continue;
    if (size - at < 2) return;
    const size_t length = size_t{data[at]} << 8 | data[at + 1];
    if (length < 2 || length > size - at) return;
    const uint8_t* body = data + at + 2;
    at += length;
    if (isFrameHeader(marker)) {
      if (framed) return;  // a second frame, which the decoder refuses
      framed = true;
      continue;
    }
    if (marker != kStartOfScan) continue;
    JpegScan scan;
    scan.components = length >= 3 ? body[0] : 0;
    if (scan.components < 1 || scan.components > 4 || length < 3 + 2 * size_t(scan.components)) {
      return;
    }
    for (int c = 0; c < scan.components; ++c) scan.componentIds[c] = body[1 + 2 * c];
    // The coded data runs to the next marker other than a restart marker; a
    // 0xFF in it is followed by a stuffed 0x00.
    while (at < size) {
      if (data[at] != 0xFF) {
        ++scan.dataBytes;
        ++at;
        continue;
      }
      size_t next = at + 1;
      while (next < size && data[next] == 0xFF) ++next;
      if (next < size && data[next] == 0x00) {
        ++scan.dataBytes;
        at = next + 1;
      } else if (next < size && data[next] >= 0xD0 && data[next] <= 0xD7) {
        at = next + 1;
      } else {
        break;
      }
    }
    if (!visit(scan)) return;
  }
}

}  // namespace kelbar::tools
