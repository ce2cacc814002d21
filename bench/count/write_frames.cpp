// kelbar-count-frames: the frames of the whole-scan counts as raw PGM files,
// on the host, so that both counted readers scan the same bytes under qemu:
// the bench frames (barcode, QR, random texture, blank paper at 1280x720 and
// 1920x1080), and each picture named on standard input, reduced to grey as
// kelbar-scan reduces it.
//   kelbar-count-frames OUTDIR < "NAME<TAB>PICTURE" lines
// Prints a line "NAME=OUTDIR/NAME.pgm" per frame, as the counted readers take them.
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "frames.h"
#include "grey_frame_file.h"
#include "tools/picture/grey_image.h"

namespace {

using kelbar::bench::Frame;

// A file already holding the same frame is left as it is, so that counts kept
// from an earlier run (ZBar's) can tell it has not changed.
bool emit(const std::string& dir, const std::string& name, const Frame& frame) {
  const std::string path = dir + "/" + name + ".pgm";
  Frame before;
  const bool same = kelbar::bench::readGreyFrame(path, before) && before.width == frame.width &&
                    before.height == frame.height && before.pixels == frame.pixels;
  if (!same && !kelbar::bench::writeGreyFrame(path, frame)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s=%s\n", name.c_str(), path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelbar::bench;
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelbar-count-frames OUTDIR < NAME<TAB>PICTURE lines\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const FrameSize size : kFrameSizes) {
    if (size.width < kGoalSize.width) continue;
    for (const FrameContent content :
         {FrameContent::kBarcode, FrameContent::kQr, FrameContent::kRandom, FrameContent::kBlank}) {
      const std::string name = "bench-" + std::string(contentName(content)) + "-" + sizeName(size);
      if (!emit(dir, name, makeFrame(content, size))) return 1;
    }
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    kelbar::tools::GreyImage image;
    std::string error;
    if (!kelbar::tools::loadGreyImage(line.substr(tab + 1), image, error)) {
      std::fprintf(stderr, "%s: %s\n", line.substr(tab + 1).c_str(), error.c_str());
      return 1;
    }
    Frame frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.pixels = std::move(image.pixels);
    if (!emit(dir, line.substr(0, tab), frame)) return 1;
  }
  return 0;
}
