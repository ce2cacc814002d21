// Picture files in and out: which format a file is, its bytes read whole, the
// decoder for it, and whole files written with the reason of any failure.
#include "tools/picture/grey_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "tools/picture/jpeg_codec.h"
#include "tools/picture/png_codec.h"
#include "tools/picture/pnm_reader.h"

namespace kelbar::tools {
namespace {

enum class Format { kPng, kJpeg, kPnm, kUnsupported };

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

Format formatOf(const uint8_t* data, size_t size, std::string& error) {
  if (startsWith(data, size, 0, "\x89PNG\r\n\x1A\n", 8)) return Format::kPng;
  if (startsWith(data, size, 0, "\xFF\xD8\xFF", 3)) return Format::kJpeg;
  if (size >= 2 && data[0] == 'P' &&
      (data[1] == '2' || data[1] == '3' || data[1] == '5' || data[1] == '6')) {
    return Format::kPnm;
  }
  for (const Signature& s : kUnsupported) {
    if (startsWith(data, size, s.offset, s.bytes, s.length)) {
      error = std::string("unsupported format: ") + s.name + " (PNG, JPEG and PGM/PPM are read)";
      return Format::kUnsupported;
    }
  }
  error = "unsupported format: not PNG, JPEG or PGM/PPM (starts with";
  for (size_t i = 0; i < size && i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", data[i]);
    error += hex;
  }
  error += ")";
  return Format::kUnsupported;
}

std::string errnoText() { return std::strerror(errno); }

// The whole of a file or stream. Its first bytes are looked at as soon as they
// are in, so that something that is no picture is not read to its end.
bool readAll(int fd, std::vector<uint8_t>& bytes, std::string& error) {
  constexpr size_t kFirst = 64;
  bytes.resize(kFirst);
  size_t used = 0;
  bool looked = false;
  for (;;) {
    if (used == bytes.size()) bytes.resize(std::max(bytes.size() * 2, bytes.capacity()));
    const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errnoText();
      return false;
    }
    used += static_cast<size_t>(n);
    if (n == 0 || (!looked && used >= kFirst)) {
      if (used == 0) {
        error = "empty file";
        return false;
      }
      looked = true;
      if (formatOf(bytes.data(), used, error) == Format::kUnsupported) return false;
      if (n == 0) break;
    }
  }
  bytes.resize(used);
  return true;
}

// readAll, with room reserved for `expected` bytes (the file's size, when known).
bool readFile(int fd, size_t expected, std::vector<uint8_t>& bytes, std::string& error) {
  try {
    bytes.reserve(expected);
    return readAll(fd, bytes, error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory to hold the file";
    return false;
  }
}

// Writes the encoded file, or says why the encoder or the file system failed.
bool saveEncoded(bool encoded, const std::string& why, const std::vector<uint8_t>& bytes,
                 const std::string& path, std::string* error) {
  if (!encoded) {
    if (error) *error = why;
    return false;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = errnoText();
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  const int writeErrno = errno;
  const bool closed = close(fd) == 0;
  if (done == bytes.size() && closed) return true;
  if (done < bytes.size()) errno = writeErrno;
  if (error) *error = errnoText();
  return false;
}

}  // namespace

bool decodeGreyImage(const uint8_t* data, size_t size, GreyImage& image, std::string& error,
                     int64_t maxPixels) {
  image = GreyImage();
  if (size == 0) {
    error = "empty file";
    return false;
  }
  bool ok = false;
  try {
    switch (formatOf(data, size, error)) {
      case Format::kPng: ok = decodePng(data, size, maxPixels, image, error); break;
      case Format::kJpeg: ok = decodeJpeg(data, size, maxPixels, image, error); break;
      case Format::kPnm: ok = decodePnm(data, size, maxPixels, image, error); break;
      case Format::kUnsupported: break;
    }
  } catch (const std::bad_alloc&) {
    // The frame that the pixel limit allows did not fit in memory.
    error = "not enough memory for the frame";
  }
  // A frame only partly decoded is never handed on.
  if (!ok) image = GreyImage();
  return ok;
}

bool loadGreyImage(const std::string& path, GreyImage& image, std::string& error,
                   int64_t maxPixels) {
  std::vector<uint8_t> bytes;
  if (path == "-") {
    if (!readFile(STDIN_FILENO, 0, bytes, error)) return false;
  } else {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = errnoText();
      return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
      error = errnoText();
    } else if (S_ISDIR(info.st_mode)) {
      ok = false;
      error = "is a directory";
    } else {
      // One byte more than the file, for the read that finds its end.
      const size_t expected = S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) + 1 : 0;
      ok = readFile(fd, expected, bytes, error);
    }
    close(fd);
    if (!ok) return false;
  }
  return decodeGreyImage(bytes.data(), bytes.size(), image, error, maxPixels);
}

bool writeGreyPng(const std::string& path, const GreyImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  const bool encoded = encodePng(image.width, image.height, 1, image.pixels.data(), bytes, why);
  return saveEncoded(encoded, why, bytes, path, error);
}

bool writeGreyJpeg(const std::string& path, const GreyImage& image, int quality,
                   std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  const bool encoded = encodeGreyJpeg(image, quality, bytes, why);
  return saveEncoded(encoded, why, bytes, path, error);
}

bool writeRgbPng(const std::string& path, const RgbImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  const bool encoded = encodePng(image.width, image.height, 3, image.pixels.data(), bytes, why);
  return saveEncoded(encoded, why, bytes, path, error);
}

}  // namespace kelbar::tools
