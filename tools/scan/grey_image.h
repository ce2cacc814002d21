#pragma once
// An 8-bit grey frame as the camera hands it to the library: one byte per pixel,
// rows one after another with no gap.
#include <cstdint>
#include <string>
#include <vector>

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

// Reads a PNG, JPEG or PGM file (any other format stb reads too) and reduces it
// to grey. On failure returns false and says why in `error`.
bool loadGreyImage(const std::string& path, GreyImage& image, std::string& error);

bool writeGreyPng(const std::string& path, const GreyImage& image);
bool writeGreyJpeg(const std::string& path, const GreyImage& image, int quality);
bool writeRgbPng(const std::string& path, const RgbImage& image);

}  // namespace kelbar::tools
