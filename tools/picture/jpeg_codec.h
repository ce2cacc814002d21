#pragma once
// JPEG through libjpeg-turbo: baseline, progressive or arithmetic-coded, grey,
// YCbCr, RGB or CMYK, reduced to 8-bit grey; and 8-bit grey written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// More scans than this is no real picture, only a way to make a small file
// take long: such a file is refused.
constexpr int kMaxJpegScans = 500;

// Warnings that mean the decoder had to make pixels up (corrupt or truncated
// data) are errors: a scan of invented pixels could misread. Warnings about
// metadata only (an unknown JFIF revision or Adobe transform, a bad ICC marker,
// stray bytes before a marker) are not.
bool decodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
                std::string& error);

bool encodeGreyJpeg(const GreyImage& image, int quality, std::vector<uint8_t>& out,
                    std::string& error);

}  // namespace kelbar::tools
