#pragma once
// A decoder's frame grows with the rows it has decoded, so that a header alone
// never makes room for a whole frame: a file that claims a large picture and
// holds little of it costs what it holds.
#include <cstddef>
#include <cstdint>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// Makes rows [0, rows) of image (width and height set) exist, zero where new;
// the room reserved doubles as it is outgrown, up to the whole frame.
inline void growFrame(GreyImage& image, int32_t rows) {
  const size_t width = static_cast<size_t>(image.width);
  const size_t needed = width * static_cast<size_t>(rows);
  if (image.pixels.size() >= needed) return;
  if (image.pixels.capacity() < needed) {
    const size_t whole = width * static_cast<size_t>(image.height);
    const size_t doubled = 2 * image.pixels.capacity();
    image.pixels.reserve(doubled > needed ? (doubled < whole ? doubled : whole) : needed);
  }
  image.pixels.resize(needed);
}

}  // namespace kelbar::tools
