#pragma once
// PNG through libpng: any bit depth, palette, grey or colour, with or without
// alpha, interlaced or not, reduced to 8-bit grey; and 8-bit grey or RGB written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

bool decodePng(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
               std::string& error);

// channels is 1 (grey) or 3 (RGB); the file's bytes go to out.
bool encodePng(int32_t width, int32_t height, int channels, const uint8_t* pixels,
               std::vector<uint8_t>& out, std::string& error);

}  // namespace kelbar::tools
