#include "tools/picture/picture_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/picture/pnm_reader.h"

namespace kelbar::tools {
namespace {

bool startsWith(const uint8_t* data, size_t size, size_t offset, const char* text, size_t length) {
  return size >= offset + length && std::memcmp(data + offset, text, length) == 0;
}

// Formats a user may well hand over, named in the refusal.
struct Signature {
  const char* bytes;
  size_t length;
  size_t offset;
  const char* name;
};
constexpr Signature kUnsupported[] = {
    {"GIF8", 4, 0, "GIF"},
    {"BM", 2, 0, "BMP"},
    {"II*\0", 4, 0, "TIFF"},
    {"MM\0*", 4, 0, "TIFF"},
    {"WEBP", 4, 8, "WebP"},
    {"8BPS", 4, 0, "PSD"},
    {"#?RADIANCE", 10, 0, "Radiance HDR"},
    {"#?RGBE", 6, 0, "Radiance HDR"},
    {"\x53\x80\xF6\x34", 4, 0, "Softimage PIC"},
    {"P1", 2, 0, "PBM (bitmap)"},
    {"P4", 2, 0, "PBM (bitmap)"},
    {"P7", 2, 0, "PAM"},
    {"PF", 2, 0, "PFM (floating point)"},
    {"Pf", 2, 0, "PFM (floating point)"},
    {"\0\0\0\x0CjP  ", 8, 0, "JPEG 2000"},
    {"\xFF\x4F\xFF\x51", 4, 0, "JPEG 2000"},
    {"ftyp", 4, 4, "HEIF, AVIF or another ISO media file"},
    {"qoif", 4, 0, "QOI"},
};

uint32_t bigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// How many bytes a picture file may take, from its first bytes: kNeedMore
// until they hold its header, kNoHeader when they cannot (the decoder then
// says why).
struct ByteLimit {
  enum State { kNeedMore, kKnown, kNoHeader } state = kNoHeader;
  uint64_t bytes = 0;
  std::string picture;  // "a 640x480 PNG"
};

ByteLimit needMore() { return {ByteLimit::kNeedMore, 0, ""}; }

ByteLimit known(uint64_t width, uint64_t height, const char* format, uint64_t pixelBytes) {
  return {ByteLimit::kKnown, pixelBytes + kPictureMetadataBytes,
          "a " + std::to_string(width) + "x" + std::to_string(height) + " " + format};
}

// A frame the decoder refuses anyway: its header is read, no more is needed.
bool refusedFrame(uint64_t width, uint64_t height, int64_t maxPixels) {
  return width == 0 || height == 0 || width * height > static_cast<uint64_t>(maxPixels);
}

// The image data takes at most its rows unpacked, each with a filter byte,
// and a 64th more for deflate's stored blocks and the framing of chunks.
ByteLimit pngLimit(const uint8_t* data, size_t size, int64_t maxPixels) {
  if (size < 29) return needMore();
  if (bigEndian(data + 8, 4) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return {};
  const uint64_t width = bigEndian(data + 16, 4), height = bigEndian(data + 20, 4);
  const int depth = data[24], colour = data[25];
  const int channels = colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
  if (refusedFrame(width, height, maxPixels) || depth > 16 || colour > 6) return {};
  // Adam7's passes take at most 15/8 of the rows, each with its own filter
  // byte and last partial byte.
  const uint64_t packed = height * ((width * channels * depth + 7) / 8);
  const uint64_t rows = packed + (data[28] == 0 ? height : 4 * height + 16);
  return known(width, height, "PNG", rows + rows / 64);
}

// The segments before the frame header are walked; the coded data of a real
// file takes a few bits a pixel, four bytes even for noise at full quality.
ByteLimit jpegLimit(const uint8_t* data, size_t size, int64_t maxPixels) {
  for (size_t at = 2;;) {
    while (at < size && data[at] != 0xFF) ++at;
    while (at < size && data[at] == 0xFF) ++at;
    if (at + 3 > size) return needMore();
    const uint8_t marker = data[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // A scan, the end or a second start before any frame header: none to read.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return {};
    const size_t length = bigEndian(data + at, 2);
    if (length < 2) return {};
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 7 > size) return needMore();
      const uint64_t height = bigEndian(data + at + 3, 2), width = bigEndian(data + at + 5, 2);
      if (refusedFrame(width, height, maxPixels)) return {};
      return known(width, height, "JPEG", 4 * width * height);
    }
    at += length;
  }
}

// Raw samples take one or two bytes each; plain ones their digits and a space.
ByteLimit pnmLimit(const uint8_t* data, size_t size, int64_t maxPixels) {
  PnmHeader header;
  std::string ignored;
  switch (readPnmHeader(data, size, maxPixels, header, ignored)) {
    case PnmHeaderState::kCut: return needMore();
    case PnmHeaderState::kInvalid: return {};
    case PnmHeaderState::kWhole: break;
  }
  const uint64_t samples = header.width * header.height * header.channels;
  const uint64_t perSample = header.plain          ? std::to_string(header.maxval).size() + 1
                             : header.maxval > 255 ? 2
                                                   : 1;
  return known(header.width, header.height, "PGM/PPM", header.length + samples * perSample);
}

ByteLimit pictureByteLimit(const uint8_t* data, size_t size, int64_t maxPixels) {
  std::string ignored;
  switch (pictureFormat(data, size, ignored)) {
    case PictureFormat::kPng: return pngLimit(data, size, maxPixels);
    case PictureFormat::kJpeg: return jpegLimit(data, size, maxPixels);
    case PictureFormat::kPnm: return pnmLimit(data, size, maxPixels);
    case PictureFormat::kUnsupported: break;
  }
  return {};
}

std::string overLimit(int64_t fileSize, const ByteLimit& limit) {
  const std::string most = std::to_string(limit.bytes);
  if (limit.state != ByteLimit::kKnown) return "more than " + most + " bytes and no header found";
  return (fileSize >= 0 ? "file of " + std::to_string(fileSize) + " bytes is"
                        : "more than " + most + " bytes,") +
         " larger than " + limit.picture + " can be (" + most + " bytes at most)";
}

}  // namespace

PictureFormat pictureFormat(const uint8_t* data, size_t size, std::string& error) {
  if (startsWith(data, size, 0, "\x89PNG\r\n\x1A\n", 8)) return PictureFormat::kPng;
  if (startsWith(data, size, 0, "\xFF\xD8\xFF", 3)) return PictureFormat::kJpeg;
  if (size >= 2 && data[0] == 'P' &&
      (data[1] == '2' || data[1] == '3' || data[1] == '5' || data[1] == '6')) {
    return PictureFormat::kPnm;
  }
  for (const Signature& s : kUnsupported) {
    if (startsWith(data, size, s.offset, s.bytes, s.length)) {
      error = std::string("unsupported format: ") + s.name + " (PNG, JPEG and PGM/PPM are read)";
      return PictureFormat::kUnsupported;
    }
  }
  error = "unsupported format: not PNG, JPEG or PGM/PPM (starts with";
  for (size_t i = 0; i < size && i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", data[i]);
    error += hex;
  }
  error += ")";
  return PictureFormat::kUnsupported;
}

bool readPictureBytes(int fd, int64_t fileSize, int64_t maxPixels, std::vector<uint8_t>& bytes,
                      std::string& error) {
  constexpr size_t kFirst = 64;  // enough to tell the format
  bytes.clear();
  size_t used = 0;
  bool looked = false;
  ByteLimit limit{ByteLimit::kNeedMore, kPictureMetadataBytes, ""};
  for (;;) {
    // Room doubles, to one byte past the limit (that byte tells the input is
    // larger), or a regular file's size.
    if (used == bytes.size()) {
      size_t room = std::max(std::max(kFirst, 2 * used), size_t{1} << 16);
      if (fileSize >= 0 && limit.state != ByteLimit::kNeedMore) {
        room = std::max(room, static_cast<size_t>(fileSize) + 1);
      }
      bytes.resize(static_cast<size_t>(std::min<uint64_t>(room, limit.bytes + 1)));
    }
    const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    used += static_cast<size_t>(n);
    const bool end = n == 0;
    // What is no picture is refused on its first bytes, not read to its end.
    if (!looked && (used >= kFirst || end)) {
      if (used == 0) {
        error = "empty file";
        return false;
      }
      looked = true;
      if (pictureFormat(bytes.data(), used, error) == PictureFormat::kUnsupported) return false;
    }
    if (looked && limit.state == ByteLimit::kNeedMore) {
      const ByteLimit found = pictureByteLimit(bytes.data(), used, maxPixels);
      if (found.state != ByteLimit::kNeedMore) {
        limit = found.state == ByteLimit::kKnown ? found : ByteLimit{found.state, limit.bytes, ""};
      } else if (used >= kPictureMetadataBytes || end) {
        limit.state = ByteLimit::kNoHeader;
      }
      if (limit.state != ByteLimit::kNeedMore && fileSize > static_cast<int64_t>(limit.bytes)) {
        error = overLimit(fileSize, limit);
        return false;
      }
    }
    if (used > limit.bytes) {
      error = overLimit(fileSize, limit);
      return false;
    }
    if (end) break;
  }
  bytes.resize(used);
  return true;
}

}  // namespace kelbar::tools
