// libpng reports errors by a longjmp back to the setjmp in the function that
// called it. Each such function below holds only trivially destructible locals
// across its libpng calls; its state lives in the caller's PngSession, so that
// nothing of it is left indeterminate by the jump. No exception may cross
// libpng's frames either: a callback that runs out of memory reports an error.
#include "tools/picture/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "tools/picture/frame_growth.h"
#include "tools/picture/luma.h"
#include "tools/picture/picture_limits.h"

namespace kelbar::tools {
namespace {

// The most a chunk libpng still reads (a palette, a transparency table) may
// take: far more than either can hold.
constexpr png_alloc_size_t kPngChunkBytes = 1 << 16;

struct PngSession {
  explicit PngSession(bool writes) : writing(writes) {}
  ~PngSession() {
    if (writing)
      png_destroy_write_struct(&png, &info);
    else
      png_destroy_read_struct(&png, &info, nullptr);
  }
  bool writing;
  // The bytes read, or the bytes written.
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
  std::vector<uint8_t>* out = nullptr;
  char message[512] = {};
  char warning[200] = {};  // the last one, told with an error that follows it
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;   // one decoded row, of 1 to 4 bytes a pixel
  std::vector<uint8_t> grey;  // the same row as grey
};

void onError(png_structp png, png_const_charp message) {
  auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
  std::snprintf(session->message, sizeof session->message,
                session->warning[0] ? "PNG: %s (after: %s)" : "PNG: %s%s", message,
                session->warning);
  png_longjmp(png, 1);
}

// Warnings (a bad CRC in an ancillary chunk, an odd colour profile) leave the
// pixels as they are: they are shown only when an error follows, which often
// says no more than "Invalid IHDR data" while the warning says which field.
void onWarning(png_structp png, png_const_charp message) {
  auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
  std::snprintf(session->warning, sizeof session->warning, "%s", message);
}

void readBytes(png_structp png, png_bytep target, size_t length) {
  auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
  if (length > session->size - session->offset) png_error(png, "file truncated");
  std::memcpy(target, session->data + session->offset, length);
  session->offset += length;
}

void writeBytes(png_structp png, png_bytep bytes, size_t length) {
  auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    session->out->insert(session->out->end(), bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// Ancillary chunks other than tRNS (text, compressed text, profiles, EXIF and
// any unknown one) are skipped unread: nothing the scanner uses, and a few KB
// of compressed text can inflate to megabytes each.
void skipMetadata(png_structp png) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, kPngChunkBytes);
}

// Rows of a pass come at x = first, first + step, ... of frame row y.
void putRow(const uint8_t* row, int channels, int32_t count, int32_t first, int32_t step,
            uint8_t* grey, uint8_t* frameRow) {
  rowToGrey(row, channels, count, grey);
  for (int32_t i = 0; i < count; ++i) frameRow[first + i * step] = grey[i];
}

bool readPng(PngSession& s, int64_t maxPixels, GreyImage& image, std::string& error) {
  if (setjmp(png_jmpbuf(s.png))) {
    error = s.message;
    return false;
  }
  png_set_read_fn(s.png, &s, readBytes);
  skipMetadata(s.png);
  // The pixel limit below decides, with its own message.
  png_set_user_limits(s.png, 0x7fffffff, 0x7fffffff);
  png_read_info(s.png, s.info);
  const png_uint_32 width = png_get_image_width(s.png, s.info);
  const png_uint_32 height = png_get_image_height(s.png, s.info);
  if (!checkFrameSize(width, height, maxPixels, error)) return false;
  // Palettes and grey below 8 bits to 8-bit samples, a transparent colour to
  // alpha, 16-bit samples rounded to 8; no gamma correction (samples as stored).
  png_set_expand(s.png);
  png_set_scale_16(s.png);
  png_read_update_info(s.png, s.info);
  const int channels = png_get_channels(s.png, s.info);
  if (png_get_bit_depth(s.png, s.info) != 8 || channels < 1 || channels > 4 ||
      png_get_rowbytes(s.png, s.info) != size_t{width} * channels) {
    error = "PNG: unexpected sample layout after expansion";
    return false;
  }
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  s.row.assign(size_t{width} * channels, 0);
  s.grey.assign(width, 0);
  // An interlaced image comes as seven reduced images (passes), each row of
  // which is spread over a frame row; the frame grows with the rows decoded.
  const bool interlaced = png_get_interlace_type(s.png, s.info) == PNG_INTERLACE_ADAM7;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
    const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
    if (rows == 0 || columns == 0) continue;  // libpng skips an empty pass too
    for (png_uint_32 r = 0; r < rows; ++r) {
      const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
      png_read_row(s.png, s.row.data(), nullptr);
      growFrame(image, static_cast<int32_t>(y) + 1);
      putRow(s.row.data(), channels, static_cast<int32_t>(columns),
             interlaced ? static_cast<int32_t>(PNG_COL_FROM_PASS_COL(0, pass)) : 0,
             interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1, s.grey.data(),
             &image.pixels[size_t{y} * width]);
    }
  }
  growFrame(image, image.height);  // every row was visited; the frame is whole
  // What follows the pixels (text, time) is not read: the frame is complete.
  return true;
}

bool writePng(PngSession& s, int32_t width, int32_t height, int channels, const uint8_t* pixels) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_write_fn(s.png, &s, writeBytes, flushNothing);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  for (int32_t y = 0; y < height; ++y) png_write_row(s.png, pixels + y * rowBytes);
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
               std::string& error) {
  PngSession s(false);
  s.data = data;
  s.size = size;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) error = "PNG: out of memory";
  return s.info != nullptr && readPng(s, maxPixels, image, error);
}

bool encodePng(int32_t width, int32_t height, int channels, const uint8_t* pixels,
               std::vector<uint8_t>& out, std::string& error) {
  PngSession s(true);
  out.clear();
  s.out = &out;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  const bool ok = s.info != nullptr && writePng(s, width, height, channels, pixels);
  if (!ok) error = s.info == nullptr ? "PNG: out of memory" : s.message;
  return ok;
}

}  // namespace kelbar::tools
