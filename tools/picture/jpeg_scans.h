#pragma once
// The scans of a JPEG file as its markers lay them out, read without decoding
// anything: what a scan covers and how many bytes of coded data it holds.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelbar::tools {

struct JpegScan {
  int components = 0;  // 1 to 4, their identifiers below
  uint8_t componentIds[4] = {};
  size_t dataBytes = 0;  // coded bytes after its header, restart markers left out
};

// Calls visit with each scan, in file order, until visit returns false or the
// markers end (at EOI, a second frame or start of image, a segment running
// past the end of the file, or the end of the file).
void forEachJpegScan(const uint8_t* data, size_t size,
                     const std::function<bool(const JpegScan&)>& visit);

}  // namespace kelbar::tools
