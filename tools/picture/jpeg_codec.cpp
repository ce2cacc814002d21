// libjpeg reports errors through error_exit, which must not return: it longjmps
// back to the setjmp in the function that called the library. Each such
// function below holds only trivially destructible locals across its libjpeg
// calls; the library's state lives in the caller's session, so that nothing of
// it is left indeterminate by the jump. No exception may cross libjpeg's
// frames either: a callback that runs out of memory reports an error.
#include "tools/picture/jpeg_codec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "tools/picture/frame_growth.h"
#include "tools/picture/jpeg_scans.h"
#include "tools/picture/luma.h"
#include "tools/picture/picture_limits.h"

namespace kelbar::tools {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that the library's pointer to it is one to this
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 16];
};

[[noreturn]] void fail(j_common_ptr cinfo, const char* text) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "JPEG: %s", text);
  std::longjmp(errors->jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  fail(cinfo, text);
}

void onMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  switch (cinfo->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR: return;
    default: onError(cinfo);
  }
}

void setErrors(JpegErrors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onError;
  errors.manager.emit_message = onMessage;
  errors.message[0] = '\0';
}

struct JpegReading {
  ~JpegReading() { jpeg_destroy_decompress(&cinfo); }
  jpeg_decompress_struct cinfo{};
  JpegErrors errors;
  std::vector<uint8_t> row;  // a CMYK row, before it turns grey
};

// Adobe's applications write CMYK inverted (0 is full ink), which is how
// libjpeg hands it over when the file has Adobe's marker.
void cmykRowToGrey(const uint8_t* in, bool inverted, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, in += 4) {
    uint32_t ink[4];
    for (int c = 0; c < 4; ++c) ink[c] = inverted ? in[c] : 255u - in[c];
    const auto lit = [&](int c) { return (ink[c] * ink[3] + 127) / 255; };
    out[x] = lumaOf(lit(0), lit(1), lit(2));
  }
}

// The blocks of 8 x 8 samples a scan decodes: those of its one component, or
// the MCUs of the frame times the blocks each holds of the scan's components.
uint64_t scanBlocks(const jpeg_decompress_struct& cinfo, const JpegScan& scan) {
  uint64_t perMcu = 0;
  for (int s = 0; s < scan.components; ++s) {
    for (int c = 0; c < cinfo.num_components; ++c) {
      const jpeg_component_info& component = cinfo.comp_info[c];
      if (component.component_id != scan.componentIds[s]) continue;
      if (scan.components == 1) {
        return uint64_t{component.width_in_blocks} * component.height_in_blocks;
      }
      perMcu += uint64_t(component.h_samp_factor) * component.v_samp_factor;
    }
  }
  const uint64_t across = 8 * uint64_t(cinfo.max_h_samp_factor);
  const uint64_t down = 8 * uint64_t(cinfo.max_v_samp_factor);
  return (cinfo.image_width + across - 1) / across * ((cinfo.image_height + down - 1) / down) *
         perMcu;
}

// The scans, counted from the markers before any is decoded: none may be
// empty, and together they may decode kMaxScanPlanes planes of blocks at most.
bool checkScans(const jpeg_decompress_struct& cinfo, const uint8_t* data, size_t size,
                std::string& error) {
  const uint64_t plane = uint64_t{(cinfo.image_width + 7) / 8} * ((cinfo.image_height + 7) / 8);
  uint64_t blocks = 0;
  int number = 0;
  std::string refusal;
  forEachJpegScan(data, size, [&](const JpegScan& scan) {
    ++number;
    if (scan.dataBytes == 0) {
      refusal = "JPEG: scan " + std::to_string(number) + " holds no data";
      return false;
    }
    blocks += scanBlocks(cinfo, scan);
    if (blocks > kMaxScanPlanes * plane) {
      refusal = "JPEG: scans 1 to " + std::to_string(number) + " decode " + std::to_string(blocks) +
                " blocks, over " + std::to_string(kMaxScanPlanes) + " times the frame's " +
                std::to_string(plane);
      return false;
    }
    return true;
  });
  error = refusal;
  return refusal.empty();
}

bool readJpeg(JpegReading& r, const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
              std::string& error) {
  if (setjmp(r.errors.jump)) {
    error = r.errors.message;
    return false;
  }
  jpeg_create_decompress(&r.cinfo);
  jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&r.cinfo, TRUE);
  if (!checkFrameSize(r.cinfo.image_width, r.cinfo.image_height, maxPixels, error)) return false;
  if (!checkScans(r.cinfo, data, size, error)) return false;
  const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
  // Grey output is the luma channel itself, with no colour conversion.
  r.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  jpeg_start_decompress(&r.cinfo);
  const int32_t width = static_cast<int32_t>(r.cinfo.output_width);
  const int32_t height = static_cast<int32_t>(r.cinfo.output_height);
  if (r.cinfo.output_width != r.cinfo.image_width ||
      r.cinfo.output_height != r.cinfo.image_height ||
      r.cinfo.output_components != (cmyk ? 4 : 1)) {
    error = "JPEG: unexpected output layout";
    return false;
  }
  image.width = width;
  image.height = height;
  if (cmyk) r.row.assign(static_cast<size_t>(width) * 4, 0);
  const bool inverted = r.cinfo.saw_Adobe_marker;
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    // The frame grows with the rows decoded.
    growFrame(image, static_cast<int32_t>(r.cinfo.output_scanline) + 1);
    uint8_t* target = &image.pixels[static_cast<size_t>(r.cinfo.output_scanline) * width];
    JSAMPROW row = cmyk ? r.row.data() : target;
    if (jpeg_read_scanlines(&r.cinfo, &row, 1) != 1)
      fail(reinterpret_cast<j_common_ptr>(&r.cinfo), "no scanline");
    if (cmyk) cmykRowToGrey(r.row.data(), inverted, width, target);
  }
  // What follows the last scanline is not read: the frame is complete.
  return true;
}

// The compressed bytes grow a vector, so no buffer of the library's needs freeing.
struct VectorDestination {
  jpeg_destination_mgr manager;  // first, so that the library's pointer to it is one to this
  std::vector<uint8_t>* out;
};

// Grows the vector to at least `size` bytes, the part past `used` free for the library.
void offerOutput(j_compress_ptr cinfo, size_t used, size_t size) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  bool grown = true;
  try {
    d->out->resize(size);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) fail(reinterpret_cast<j_common_ptr>(cinfo), "out of memory");
  d->manager.next_output_byte = d->out->data() + used;
  d->manager.free_in_buffer = size - used;
}

void startOutput(j_compress_ptr cinfo) { offerOutput(cinfo, 0, 1 << 16); }

boolean growOutput(j_compress_ptr cinfo) {
  const size_t used = reinterpret_cast<VectorDestination*>(cinfo->dest)->out->size();
  offerOutput(cinfo, used, used * 2);
  return TRUE;
}

void endOutput(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  d->out->resize(d->out->size() - d->manager.free_in_buffer);
}

struct JpegWriting {
  ~JpegWriting() { jpeg_destroy_compress(&cinfo); }
  jpeg_compress_struct cinfo{};
  JpegErrors errors;
  VectorDestination destination{};
};

bool writeJpeg(JpegWriting& w, const GreyImage& image, int quality) {
  if (setjmp(w.errors.jump)) return false;
  jpeg_create_compress(&w.cinfo);
  w.destination.manager.init_destination = startOutput;
  w.destination.manager.empty_output_buffer = growOutput;
  w.destination.manager.term_destination = endOutput;
  w.cinfo.dest = &w.destination.manager;
  w.cinfo.image_width = static_cast<JDIMENSION>(image.width);
  w.cinfo.image_height = static_cast<JDIMENSION>(image.height);
  w.cinfo.input_components = 1;
  w.cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&w.cinfo);
  jpeg_set_quality(&w.cinfo, quality, TRUE);
  jpeg_start_compress(&w.cinfo, TRUE);
  while (w.cinfo.next_scanline < w.cinfo.image_height) {
    // The library takes rows as writable pointers but only reads them.
    JSAMPROW row = const_cast<uint8_t*>(
        &image.pixels[static_cast<size_t>(w.cinfo.next_scanline) * image.width]);
    jpeg_write_scanlines(&w.cinfo, &row, 1);
  }
  jpeg_finish_compress(&w.cinfo);
  return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
                std::string& error) {
  JpegReading r;
  r.cinfo.err = &r.errors.manager;
  setErrors(r.errors);
  return readJpeg(r, data, size, maxPixels, image, error);
}

bool encodeGreyJpeg(const GreyImage& image, int quality, std::vector<uint8_t>& out,
                    std::string& error) {
  JpegWriting w;
  w.cinfo.err = &w.errors.manager;
  setErrors(w.errors);
  out.clear();
  w.destination.out = &out;
  const bool ok = writeJpeg(w, image, quality);
  if (!ok) error = w.errors.message;
  return ok;
}

}  // namespace kelbar::tools
