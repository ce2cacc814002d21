#pragma once
// Camera-like luminance frames for the benchmarks, drawn in the process from
// fixed seeds: an EAN-13 symbol, a QR-like symbol, fine random texture, and
// blank paper.
#include <cstdint>
#include <string>
#include <vector>

namespace kelbar {
namespace bench {

enum class FrameContent { kBarcode, kQr, kRandom, kBlank };

struct FrameSize {
  int32_t width;
  int32_t height;
};

// The frame sizes every frame benchmark runs at.
inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

// The rotated copy and the block binarizer also run from a small preview,
// whose frame and output stay in the cache, to 4K.
inline constexpr FrameSize kKernelFrameSizes[] = {
    {320, 240}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};

// The size the goals are set at.
inline constexpr FrameSize kGoalSize = {1280, 720};

inline bool isGoalSize(FrameSize size) {
  return size.width == kGoalSize.width && size.height == kGoalSize.height;
}

struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height luminance bytes, row after row
};

// "barcode", "qr", "random" or "blank".
const char* contentName(FrameContent content);

// "1280x720".
std::string sizeName(FrameSize size);

// The symbol (or texture) under uneven light, slightly blurred, with sensor
// noise; the same frame for the same arguments.
Frame makeFrame(FrameContent content, FrameSize size);

// The frame block binarized, as the application hands it to the finder and
// the row fetches: a PackedBitMatrix of matrixRowWords(width) words a row.
std::vector<int32_t> blockBinarized(const Frame& frame);

}  // namespace bench
}  // namespace kelbar
