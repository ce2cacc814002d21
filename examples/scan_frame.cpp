// scan_frame FRAME.pgm: scans one grey frame with the engine, through its public
// header only, as an app's camera code would: the frame's luminance in rows
// padded to 64 bytes, as camera planes often come, and every symbol printed.
// The PGM file (binary, 8 bits) only stands in for the camera.
//   convert photo.jpg -colorspace Gray frame.pgm && scan_frame frame.pgm
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "scan/scanner.h"

namespace {

// The luminance of a binary 8-bit PGM into rows `stride` bytes apart.
bool readPgm(const char* path, std::vector<uint8_t>& plane, int32_t& width, int32_t& height,
             int32_t& stride) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int32_t maxValue = 0;
  if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || maxValue != 255 ||
      width < 1 || height < 1 || width > 16384 || height > 16384) {
    return false;
  }
  in.get();  // the one white-space byte before the pixels
  stride = (width + 63) / 64 * 64;
  plane.assign(static_cast<size_t>(stride) * height, 0);
  for (int32_t y = 0; y < height; ++y)
    in.read(reinterpret_cast<char*>(&plane[static_cast<size_t>(y) * stride]), width);
  return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> plane;
  int32_t width = 0, height = 0, stride = 0;
  if (argc != 2 || !readPgm(argv[1], plane, width, height, stride)) {
    std::fprintf(stderr, "usage: scan_frame FRAME.pgm (binary, 8 bits)\n");
    return 2;
  }

  // The few lines an app needs: a scanner kept from frame to frame, and a view
  // of each frame's luminance.
  kelbar::scan::Scanner scanner;  // kelbar::scan::ScanOptions() and its presets set the effort
  const kelbar::scan::FrameScan scan = scanner.scan({plane.data(), width, height, stride});
  for (const kelbar::scan::LinearRead& r : scan.symbols) {
    std::printf("%s %s from (%.1f, %.1f) to (%.1f, %.1f)\n", kelbar::scan::formatName(r.format),
                r.digits.c_str(), r.startX, r.startY, r.endX, r.endY);
  }
  for (const kelbar::scan::QrRead& q : scan.qrSymbols) {
    const kelbar::scan::QrGeometry& g = q.geometry;
    std::printf("QR version %d, finder patterns at (%.1f, %.1f) (%.1f, %.1f) (%.1f, %.1f)\n",
                g.version, g.topLeft.x, g.topLeft.y, g.topRight.x, g.topRight.y, g.bottomLeft.x,
                g.bottomLeft.y);
  }
  return scan.found() ? 0 : 1;
}
