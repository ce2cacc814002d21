#pragma once
// What a picture file may declare before anything is allocated for it: the
// decoders read width and height from the header and ask here first.
#include <cstdint>
#include <string>

namespace kelbar::tools {

// 64 Mi pixels (8192 x 8192, or a 64-megapixel camera's 9248 x 6936): above it
// a header is refused before its pixels are decoded.
constexpr int64_t kDefaultMaxPixels = int64_t{1} << 26;
// Frames are addressed with 32-bit indices, so no limit may go beyond this.
constexpr int64_t kLargestMaxPixels = INT32_MAX;

// True when a width x height frame may be decoded under maxPixels; otherwise
// false with the reason in error (a zero side, a side beyond 32 bits, too many
// pixels).
bool checkFrameSize(uint64_t width, uint64_t height, int64_t maxPixels, std::string& error);

}  // namespace kelbar::tools
