/*
 * Turns a pass's luminance into a bit matrix in start, from which buildMap and view derive the bar
 * map and a byte image on request.
 */
#include "scan/frame/pass_frame.h"

#include <algorithm>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"

namespace kelbar::scan {

void PassFrame::start(const uint8_t* pixels, int32_t frameWidth, int32_t frameHeight,
                      PassKind kind) {
  // Only the pointer is kept, so the pixels must stay alive while luminance is in use.
  luminance = pixels;
  width = frameWidth;
  height = frameHeight;
  pass = kind;
  mapBuilt_ = false;
  blockScratch_.resize(std::max<size_t>(1, static_cast<size_t>(width >> 3) * (height >> 3)));
  matrix_.resize(static_cast<size_t>(matrixRowWords(width)) * height);
  binarizeEntireImage(width, height, luminance, blockScratch_.data(), matrix_.data());
}

void PassFrame::buildMap() {
  map_.build(matrix_.data(), width, height);
  mapBuilt_ = true;
}

std::vector<uint8_t> PassFrame::view() const {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height, 255);
  const int32_t rowWords = matrixRowWords(width);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Pixel 37 is bit 5 of word 1 in its row; a set bit is black.
      if ((matrix_[static_cast<size_t>(y) * rowWords + (x >> 5)] >> (x & 31)) & 1)
        bytes[static_cast<size_t>(y) * width + x] = 0;
    }
  }
  return bytes;
}

}  // namespace kelbar::scan
