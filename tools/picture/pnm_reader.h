#pragma once
// PGM and PPM, raw (P5, P6) and plain (P2, P3), read strictly: every header
// number checked, maxval 1 to 65535 (two big-endian bytes a sample above 255),
// samples scaled to 8 bits, and as many samples as the header promises or an error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

bool decodePnm(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
               std::string& error);

struct PnmHeader {
  bool plain = false;  // P2 or P3: samples as decimal numbers
  int channels = 1;    // 1 for PGM, 3 for PPM
  uint64_t width = 0, height = 0, maxval = 0;
  size_t length = 0;  // bytes before the samples
};

enum class PnmHeaderState { kWhole, kCut, kInvalid };

// Reads the header at the start of data and checks its frame size and maxval:
// kWhole, or the reason in error and kCut when data ends inside the header
// (more bytes may make it whole), kInvalid otherwise.
PnmHeaderState readPnmHeader(const uint8_t* data, size_t size, int64_t maxPixels, PnmHeader& header,
                             std::string& error);

}  // namespace kelbar::tools
