/*
 * Judges a frame by its declared sides alone and puts the first reason for a refusal in error.
 * Zero sides go first, then sides above INT32_MAX, then the total, whose multiplication depends on
 * the check before it.
 */
#include "tools/picture/picture_limits.h"

namespace kelbar::tools {

bool checkFrameSize(uint64_t width, uint64_t height, int64_t maxPixels, std::string& error) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) {
    error = "frame of " + size + " pixels has zero " + (width == 0 ? "width" : "height");
    return false;
  }
  const uint64_t largestSide = INT32_MAX;
  if (width > largestSide || height > largestSide) {
    // When both sides are too large, only the width is named.
    error = (width > largestSide ? "width " + std::to_string(width)
                                 : "height " + std::to_string(height)) +
            " is beyond 2147483647 (32 bits)";
    return false;
  }
  // Both sides are below 2^31, so the product cannot overflow.
  if (width * height > static_cast<uint64_t>(maxPixels)) {
    error = "frame of " + size + " pixels is over the limit of " + std::to_string(maxPixels) +
            " pixels (--max-pixels)";
    return false;
  }
  return true;
}

}  // namespace kelbar::tools
