/*
 * Stores a frame as a short text header followed by its pixels, one byte each, and reads it back
 * strictly. The file handle closes itself on every return.
 */
#include "grey_frame_file.h"

#include <cstdio>
#include <memory>

namespace kelbar {
namespace bench {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

}  // namespace

bool writeGreyFrame(const std::string& path, const Frame& frame) {
  File out(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!out) return false;
  std::fprintf(out.get(), "P5\n%d %d\n255\n", frame.width, frame.height);
  const size_t size = frame.pixels.size();
  // The flush brings out late write errors, such as a full disk, which the automatic close would
  // ignore.
  return std::fwrite(frame.pixels.data(), 1, size, out.get()) == size &&
         std::fflush(out.get()) == 0;
}

bool readGreyFrame(const std::string& path, Frame& frame) {
  File in(std::fopen(path.c_str(), "rb"), std::fclose);
  int width = 0, height = 0, maxval = 0;
  // The one whitespace byte after maxval is taken by %c.
  char separator = 0;
  // Sides of at most 32768 keep the allocation below to 2^30 bytes.
  if (!in || std::fscanf(in.get(), "P5 %d %d %d%c", &width, &height, &maxval, &separator) != 4 ||
      width <= 0 || height <= 0 || maxval != 255 || width > (1 << 15) || height > (1 << 15)) {
    return false;
  }
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<size_t>(width) * height);
  // Both missing and surplus bytes fail, by when the frame has already been overwritten.
  return std::fread(frame.pixels.data(), 1, frame.pixels.size(), in.get()) == frame.pixels.size() &&
         std::fgetc(in.get()) == EOF;
}

}  // namespace bench
}  // namespace kelbar
