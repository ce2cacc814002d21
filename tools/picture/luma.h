#pragma once
// Colour to grey, the same for every decoder: the luma weights of ITU-R BT.601
// (0.299 R + 0.587 G + 0.114 B, those of JPEG's YCbCr), in 16-bit fixed point
// with rounding, so that a grey pixel (R = G = B) keeps its value. Transparent
// pixels are laid over white, the paper a symbol is printed on.
#include <cstdint>

namespace kelbar::tools {

inline uint8_t lumaOf(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint8_t>((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
}

inline uint8_t overWhite(uint32_t grey, uint32_t alpha) {
  return static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Rows of 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA) bytes per pixel to grey.
inline void rowToGrey(const uint8_t* in, int channels, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, in += channels) {
    const uint8_t grey = channels >= 3 ? lumaOf(in[0], in[1], in[2]) : in[0];
    out[x] = channels == 2 || channels == 4 ? overWhite(grey, in[channels - 1]) : grey;
  }
}

}  // namespace kelbar::tools
