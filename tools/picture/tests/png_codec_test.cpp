// PNG input: interlaced pictures land where their passes say, and metadata is
// skipped unread.
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {
namespace {

using Bytes = std::vector<uint8_t>;

void putBig(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
  putBig(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  putBig(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

using Chunks = std::vector<std::pair<const char*, Bytes>>;

// An 8-bit PNG of grey (colour type 0), grey and alpha (4) or RGB (2) pixels,
// each the frame's grey with opaque alpha, rows unfiltered, Adam7 or not,
// with `extra` chunks before the image data; its header may claim more rows.
Bytes pngOf(const GreyImage& frame, int colourType, bool adam7, const Chunks& extra = {},
            int32_t claimedHeight = 0) {
  const int channels = colourType == 0 ? 1 : colourType == 4 ? 2 : 3;
  Bytes raw;
  const auto putRows = [&](int32_t x0, int32_t dx, int32_t y0, int32_t dy) {
    if (x0 >= frame.width || y0 >= frame.height) return;
    for (int32_t y = y0; y < frame.height; y += dy) {
      raw.push_back(0);
      for (int32_t x = x0; x < frame.width; x += dx) {
        for (int c = 0; c < channels; ++c)
          raw.push_back(c == 1 && channels == 2 ? 255 : frame.at(x, y));
      }
    }
  };
  if (adam7) {
    const int32_t passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                  {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) putRows(p[0], p[1], p[2], p[3]);
  } else {
    putRows(0, 1, 0, 1);
  }
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBig(header, static_cast<uint32_t>(frame.width));
  putBig(header, static_cast<uint32_t>(claimedHeight > 0 ? claimedHeight : frame.height));
  header.insert(header.end(),
                {8, static_cast<uint8_t>(colourType), 0, 0, adam7 ? uint8_t{1} : uint8_t{0}});
  putChunk(file, "IHDR", header);
  for (const auto& [type, data] : extra) putChunk(file, type, data);
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});
  return file;
}

GreyImage noise(int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  GreyImage frame;
  frame.width = width;
  frame.height = height;
  for (int64_t i = 0; i < int64_t{width} * height; ++i) {
    frame.pixels.push_back(static_cast<uint8_t>(random()));
  }
  return frame;
}

bool decode(const Bytes& file, GreyImage& image, std::string& error) {
  return decodeGreyImage(file.data(), file.size(), image, error);
}

// Sizes on which some of the seven passes are empty, and some not whole.
TEST(PngInput, InterlacedPicturesLandWhereTheirPassesSay) {
  const struct {
    int32_t width, height;
  } sizes[] = {{1, 1}, {2, 1}, {1, 9}, {3, 5}, {5, 3}, {9, 17}, {64, 48}};
  uint32_t seed = 1;
  for (const auto& size : sizes) {
    const GreyImage frame = noise(size.width, size.height, seed++);
    for (const int colourType : {0, 2, 4}) {
      for (const bool adam7 : {false, true}) {
        GreyImage image;
        std::string error;
        ASSERT_TRUE(decode(pngOf(frame, colourType, adam7), image, error)) << error;
        EXPECT_EQ(image.pixels, frame.pixels)
            << size.width << "x" << size.height << " type " << colourType << " adam7 " << adam7;
      }
    }
  }
}

// Compressed text whose compression method is unknown, and an ICC profile
// that is no zlib stream: libpng warns about either when it looks at it, and
// a warning is told with the error that follows (here, image data that stops
// short). Skipped unread, they leave both the pixels and the error alone.
TEST(PngInput, MetadataIsSkippedUnread) {
  const GreyImage frame = noise(16, 16, 7);
  const Chunks metadata = {
      {"zTXt", {'k', 0, 1, 'x', 'y'}}, {"iCCP", {'p', 0, 0, 1, 2, 3}}, {"tEXt", {'t', 0}}};
  GreyImage image;
  std::string error;
  ASSERT_TRUE(decode(pngOf(frame, 0, false, metadata), image, error)) << error;
  EXPECT_EQ(image.pixels, frame.pixels);
  EXPECT_FALSE(decode(pngOf(frame, 0, false, metadata, 32), image, error));
  EXPECT_EQ(error, "PNG: Not enough image data");
}

}  // namespace
}  // namespace kelbar::tools
