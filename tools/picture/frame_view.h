#pragma once
// A decoded picture as the frame the engine scans: its rows have no gap.
#include "scan/scanner.h"
#include "tools/picture/grey_image.h"

namespace kelbar::tools {

inline scan::Frame frameView(const GreyImage& image) {
  return {image.pixels.data(), image.width, image.height, image.width};
}

}  // namespace kelbar::tools
