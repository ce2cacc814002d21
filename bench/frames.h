#pragma once
// Camera-like luminance frames for the benchmarks, drawn in the process from
// fixed seeds: an EAN-13 symbol, a QR-like symbol, and fine random texture.
#include <cstdint>
#include <string>
#include <vector>

namespace kelbar {
namespace bench {

enum class FrameContent { kBarcode, kQr, kRandom };

struct FrameSize {
  int32_t width;
  int32_t height;
};

// The frame sizes every frame benchmark runs at.
inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height luminance bytes, row after row
};

// "barcode", "qr" or "random".
const char* contentName(FrameContent content);

// "1280x720".
std::string sizeName(FrameSize size);

// The symbol (or texture) under uneven light, slightly blurred, with sensor
// noise; the same frame for the same arguments.
Frame makeFrame(FrameContent content, FrameSize size);

}  // namespace bench
}  // namespace kelbar
