#pragma once
// An 8-bit grey frame as the camera hands it to the library: one byte per pixel,
// rows one after another with no gap; and the picture files it is read from
// and written to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/picture/picture_limits.h"

namespace kelbar::tools {

struct GreyImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height bytes

  uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // 3 bytes per pixel
};

// Reads a PNG, JPEG or PGM/PPM file, or standard input when path is "-", and
// reduces it to grey (luma.h tells how). Any other format, a header of more
// than maxPixels pixels or of a zero side, more bytes than the header allows
// (picture_bytes.h), and damaged data are refused before any pixel is
// scanned: false, with the reason in error.
//
// Every pixel comes from the file, in every format: a picture whose data stops
// before its last pixel (a file cut short, PNG image data that runs out, a
// JPEG scan that holds no data or ends early) is refused, never filled in.
bool loadGreyImage(const std::string& path, GreyImage& image, std::string& error,
                   int64_t maxPixels = kDefaultMaxPixels);

// The same from a picture file's bytes in memory.
bool decodeGreyImage(const uint8_t* data, size_t size, GreyImage& image, std::string& error,
                     int64_t maxPixels = kDefaultMaxPixels);

// Each writes the whole file or says why not in error (when given).
bool writeGreyPng(const std::string& path, const GreyImage& image, std::string* error = nullptr);
bool writeGreyJpeg(const std::string& path, const GreyImage& image, int quality,
                   std::string* error = nullptr);
bool writeRgbPng(const std::string& path, const RgbImage& image, std::string* error = nullptr);

}  // namespace kelbar::tools
