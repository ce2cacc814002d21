// Picture input is read no further than its header allows: the bytes read
// from a file or a stream are counted by its offset, and more is refused.
#include "tools/picture/picture_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/picture/picture_limits.h"

namespace kelbar::tools {
namespace {

using Bytes = std::vector<uint8_t>;

struct Reading {
  bool ok;
  std::string error;
  int64_t read;  // bytes taken from the input
  size_t kept;
};

// Reads `file` from a temporary file, as a regular file of known size or as
// a stream.
Reading readAs(const Bytes& file, bool stream) {
  const std::string path = ::testing::TempDir() + "picture-bytes";
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  const int fd = open(path.c_str(), O_RDONLY);
  Bytes bytes;
  std::string error;
  const bool ok = readPictureBytes(fd, stream ? -1 : static_cast<int64_t>(file.size()),
                                   kDefaultMaxPixels, bytes, error);
  const int64_t read = lseek(fd, 0, SEEK_CUR);
  close(fd);
  std::remove(path.c_str());
  return {ok, error, read, bytes.size()};
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Headers of a 64 x 48 frame, and the fewest bytes its pixels can take.
struct Header {
  const char* what;
  Bytes bytes;
  uint64_t pixelBytes;
};

std::vector<Header> headers() {
  const Bytes ihdr = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
                      'R',  0,   0,   0,   64,   0,    0,    0,    48, 8, 0, 0,  0,   0};
  // An EXIF segment of 1000 bytes before the frame header.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 1000 >> 8, 1000 & 0xFF};
  jpeg.resize(jpeg.size() + 998, 'x');
  jpeg = jpeg + Bytes{0xFF, 0xC0, 0, 11, 8, 0, 48, 0, 64, 1, 1, 0x11, 0};
  return {{"PGM", text("P5\n64 48\n255\n"), 64 * 48},
          {"plain PGM", text("P2 64 48 255\n"), 2 * 64 * 48 - 1},
          {"PPM of 16 bits", text("P6 64 48 65535 "), 6 * 64 * 48},
          {"PNG", ihdr, 64 * 48},
          {"JPEG", jpeg, 0}};
}

// Past its limit a stream is refused one byte in; at the limit it is read. The
// limit leaves room for the pixels and metadata, in proportion to the frame.
TEST(PictureBytes, AStreamIsReadToOneBytePastItsLimit) {
  for (const Header& h : headers()) {
    const Reading over = readAs(h.bytes + Bytes(kPictureMetadataBytes + 8 * 64 * 48), true);
    ASSERT_FALSE(over.ok) << h.what;
    const size_t mark = over.error.find(" bytes at most)");
    ASSERT_NE(mark, std::string::npos) << h.what << ": " << over.error;
    const int64_t limit = std::stoll(over.error.substr(over.error.rfind('(', mark) + 1));
    EXPECT_EQ(over.read, limit + 1) << h.what;
    EXPECT_GE(limit, static_cast<int64_t>(h.bytes.size() + h.pixelBytes + kPictureMetadataBytes));
    EXPECT_LE(limit, static_cast<int64_t>(h.bytes.size() + 8 * 64 * 48 + kPictureMetadataBytes));
    const Reading at = readAs(h.bytes + Bytes(static_cast<size_t>(limit) - h.bytes.size()), true);
    EXPECT_TRUE(at.ok) << h.what << ": " << at.error;
    EXPECT_EQ(at.kept, static_cast<size_t>(limit)) << h.what;
  }
}

// A file larger than its header allows is refused on its first read; one with
// no header in the room for metadata is read no further than that room.
TEST(PictureBytes, LargerInputsAreRefusedUnread) {
  const Bytes pgm = text("P5\n4 4\n255\n");
  const Reading file = readAs(pgm + Bytes(kPictureMetadataBytes + 17), false);
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.error.find("file of 16777244 bytes is larger than a 4x4 PGM/PPM can be"), 0u)
      << file.error;
  EXPECT_LE(file.read, 1 << 16);
  // APP segments of 65535 bytes, more than the room for metadata holds.
  Bytes jpeg = {0xFF, 0xD8};
  while (jpeg.size() <= kPictureMetadataBytes) {
    jpeg.insert(jpeg.end(), {0xFF, 0xE2, 0xFF, 0xFF});
    jpeg.resize(jpeg.size() + 65533, 0);
  }
  const Reading stream = readAs(jpeg, true);
  EXPECT_FALSE(stream.ok);
  EXPECT_EQ(stream.error, "more than 16777216 bytes and no header found");
  EXPECT_LE(stream.read, static_cast<int64_t>(kPictureMetadataBytes + 1));
}

}  // namespace
}  // namespace kelbar::tools
