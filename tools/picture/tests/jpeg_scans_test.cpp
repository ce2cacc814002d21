// JPEG input: scans are found and counted from the markers alone, and a file
// whose scans would decode far more than its frame is refused.
#include "tools/picture/jpeg_scans.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "tools/picture/grey_image.h"
#include "tools/picture/jpeg_codec.h"

namespace kelbar::tools {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<JpegScan> scansOf(const Bytes& file) {
  std::vector<JpegScan> scans;
  forEachJpegScan(file.data(), file.size(), [&](const JpegScan& scan) {
    scans.push_back(scan);
    return true;
  });
  return scans;
}

// SOI, a frame header, then scans: the first with a stuffed byte and a
// restart marker in its data, the second (after fill bytes) of two components
// and no data at all.
TEST(JpegScans, AreFoundFromTheMarkers) {
  const Bytes file = {
      0xFF, 0xD8,                                                      // SOI
      0xFF, 0xC0, 0,    11,   8,    0,    8,    0, 8,  1, 1, 0x11, 0,  // SOF0
      0xFF, 0xDA, 0,    8,    1,    1,    0,    0, 63, 0,              // SOS, component 1
      0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56,                        // data, RST3
      0xFF, 0xFF, 0xDA, 0,    10,   2,    1,    0, 2,  0, 0, 63,   0,  // SOS, components 1, 2
      0xFF, 0xD9};                                                     // EOI
  const std::vector<JpegScan> scans = scansOf(file);
  ASSERT_EQ(scans.size(), 2u);
  EXPECT_EQ(scans[0].components, 1);
  EXPECT_EQ(scans[0].componentIds[0], 1);
  EXPECT_EQ(scans[0].dataBytes, 4u);  // 12, FF 00, 34, 56
  EXPECT_EQ(scans[1].components, 2);
  EXPECT_EQ(scans[1].componentIds[1], 2);
  EXPECT_EQ(scans[1].dataBytes, 0u);
  // A segment that runs past the end of the file ends the markers.
  const Bytes cut(file.begin(), file.begin() + 20);
  EXPECT_TRUE(scansOf(cut).empty());
}

// A grey progressive JPEG of `scans` scans: the DC coefficients, then one AC
// coefficient a scan.
Bytes progressiveJpeg(int32_t side, int scans) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(side);
  cinfo.image_height = static_cast<JDIMENSION>(side);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  std::vector<jpeg_scan_info> script(static_cast<size_t>(scans));
  for (int i = 0; i < scans; ++i) script[i] = {1, {0, 0, 0, 0}, i, i, 0, 0};
  cinfo.scan_info = script.data();
  cinfo.num_scans = scans;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(side));
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) row[x] = static_cast<uint8_t>((x * 7 + y * 13) % 251);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

TEST(JpegScans, AFileDecodesAtMostSoManyPlanesOfBlocks) {
  for (const int scans : {kMaxScanPlanes, kMaxScanPlanes + 1}) {
    const Bytes file = progressiveJpeg(64, scans);
    ASSERT_EQ(scansOf(file).size(), static_cast<size_t>(scans));
    GreyImage image;
    std::string error;
    const bool read = decodeGreyImage(file.data(), file.size(), image, error);
    EXPECT_EQ(read, scans <= kMaxScanPlanes) << error;
    if (!read) {
      EXPECT_EQ(error, "JPEG: scans 1 to 33 decode 2112 blocks, over 32 times the frame's 64");
    }
  }
}

}  // namespace
}  // namespace kelbar::tools
