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

}  // namespace kelbar::tools
