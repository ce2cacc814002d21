// Picture files in and out: a file's bytes, the decoder for its format, and
// whole files written with the reason of any failure.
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
#include "tools/picture/picture_bytes.h"
#include "tools/picture/png_codec.h"
#include "tools/picture/pnm_reader.h"

namespace kelbar::tools {
namespace {

// Reads errno as it stands at the call, so it must run before any other library call that could
// change it.
std::string errnoText() { return std::strerror(errno); }

// The bytes of fd, within what their header allows (picture_bytes.h).
bool readPicture(int fd, int64_t fileSize, int64_t maxPixels, std::vector<uint8_t>& bytes,
                 std::string& error) {
  // The buffer grows while the file is read; a failed allocation becomes an ordinary refusal here,
  // so the caller still reaches its close of fd.
  try {
    return readPictureBytes(fd, fileSize, maxPixels, bytes, error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory to hold the file";
    return false;
  }
}

// Writes the encoded file, or says why the encoder or the file system failed.
bool saveEncoded(bool encoded, const std::string& why, const std::vector<uint8_t>& bytes,
                 const std::string& path, std::string* error) {
  // Checked before the open below, whose O_TRUNC empties an existing file: a picture that could
  // not be encoded leaves the old file as it was.
  if (!encoded) {
    if (error) *error = why;
    return false;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = errnoText();
    return false;
  }
  // write may take fewer bytes than offered, so each turn goes on from done: of 10 bytes with 6
  // taken, the next call offers the 4 from offset 6. A call interrupted by a signal is repeated.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  // Kept because close may set errno itself and hide why the write stopped.
  const int writeErrno = errno;
  const bool closed = close(fd) == 0;
  // Some file systems report a failed write only at close, so its result counts too.
  if (done == bytes.size() && closed) return true;
  // After a short write the first cause is reported; otherwise errno still holds close's own.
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
    // For an unsupported format pictureFormat has already set error, and ok stays false.
    switch (pictureFormat(data, size, error)) {
      case PictureFormat::kPng: ok = decodePng(data, size, maxPixels, image, error); break;
      case PictureFormat::kJpeg: ok = decodeJpeg(data, size, maxPixels, image, error); break;
      case PictureFormat::kPnm: ok = decodePnm(data, size, maxPixels, image, error); break;
      case PictureFormat::kUnsupported: break;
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
    // A size of -1 means unknown: the limit is then enforced only as bytes arrive.
    if (!readPicture(STDIN_FILENO, -1, maxPixels, bytes, error)) return false;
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
      // st_size tells the length of a regular file only; a pipe or device is read as a stream of
      // unknown size.
      const int64_t size = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : -1;
      ok = readPicture(fd, size, maxPixels, bytes, error);
    }
    // Reached on success and failure alike; error was filled in before, so close cannot disturb
    // its text.
    close(fd);
    if (!ok) return false;
  }
  // Only from here on is image reset; a failure to open or read returns earlier and leaves it
  // untouched.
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
  // libjpeg brings quality into 1 to 100, so a value outside that range is not an error.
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
