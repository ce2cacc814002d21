#pragma once
// JPEG through libjpeg-turbo: baseline, progressive or arithmetic-coded, grey,
// YCbCr, RGB or CMYK, reduced to 8-bit grey; and 8-bit grey written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// A file's scans may together decode at most this many times the blocks of
// one full-size plane of its frame: about a second's work at the pixel limit,
// where encoders write up to 14 (a progressive colour file without
// subsampling) and cameras 3. More is refused before any scan is decoded.
constexpr int kMaxScanPlanes = 32;

// Every pixel comes from the file (grey_image.h): a scan with no coded data,
// and warnings that mean the decoder had to make pixels up (corrupt or
// truncated data), are errors. Arithmetic coding pads every scan with zeros by
// design, so there only a scan with no data at all, or a file cut short, shows.
// Warnings about metadata only (an unknown JFIF revision or Adobe transform, a
// bad ICC marker, stray bytes before a marker) are not errors.
bool decodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
                std::string& error);

bool encodeGreyJpeg(const GreyImage& image, int quality, std::vector<uint8_t>& out,
                    std::string& error);

}  // namespace kelbar::tools
