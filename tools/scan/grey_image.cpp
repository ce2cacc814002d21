// The one place the image codecs are compiled in.
#include "tools/scan/grey_image.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kelbar::tools {

// The checks run from cheap to costly, so a missing path, a directory and an empty file each get
// their own message before the decoder is involved. `image` is written only after a successful
// decode, so a failed load leaves the caller's frame as it was.
bool loadGreyImage(const std::string& path, GreyImage& image, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // On Linux, fopen can open a directory for reading and only the later reads fail, so it is ruled
  // out here.
  if (S_ISDIR(info.st_mode)) {
    error = "is a directory";
    return false;
  }
  if (info.st_size == 0) {
    error = "empty file";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for one channel makes stb convert colour to grey (its luma weights).
  uint8_t* data = stbi_load_from_file(file, &width, &height, &channels, 1);
  // The decoder does not close the stream, and closing it before the result is checked covers both
  // outcomes.
  std::fclose(file);
  if (data == nullptr) {
    error = std::string("not a readable image (") + stbi_failure_reason() + ")";
    return false;
  }
  image.width = width;
  image.height = height;
  // The pixels are copied, so stb's buffer can be freed right after. Widening to size_t before
  // multiplying keeps the product out of int arithmetic.
  image.pixels.assign(data, data + static_cast<size_t>(width) * height);
  stbi_image_free(data);
  return true;
}

bool writeGreyPng(const std::string& path, const GreyImage& image) {
  // The last argument is the row stride in bytes, equal to the width because grey rows have no
  // gap.
  return stbi_write_png(path.c_str(), image.width, image.height, 1, image.pixels.data(),
                        image.width) != 0;
}

bool writeGreyJpeg(const std::string& path, const GreyImage& image, int quality) {
  // The JPEG writer takes no stride, so it relies on the rows being packed.
  return stbi_write_jpg(path.c_str(), image.width, image.height, 1, image.pixels.data(), quality) !=
         0;
}

bool writeRgbPng(const std::string& path, const RgbImage& image) {
  return stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(),
                        image.width * 3) != 0;
}

}  // namespace kelbar::tools
