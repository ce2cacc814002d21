#include "frame_scans.h"

#include <cstdio>

#include "grey_frame_file.h"
#include "markers.h"

namespace kelbar {
namespace bench {

int countFrameScans(int count, char** frames, FrameReader& reader) {
  // One scan before the counted ones, so that none of them pays for what a
  // process does once (the allocator's first arena).
  Frame warmUp;
  warmUp.width = warmUp.height = 64;
  warmUp.pixels.assign(64 * 64, 128);
  reader.prepare(warmUp);
  reader.scan();
  for (int i = 0; i < count; ++i) {
    const std::string named = frames[i];
    const size_t equals = named.find('=');
    Frame frame;
    if (equals == std::string::npos || !readGreyFrame(named.substr(equals + 1), frame)) {
      std::fprintf(stderr, "not NAME=FILE of a grey PGM frame: %s\n", named.c_str());
      return 1;
    }
    reader.prepare(frame);
    kelbar_count_begin();
    reader.scan();
    kelbar_count_end();
    std::printf("frame\t%s\t%dx%d\t%s\n", named.substr(0, equals).c_str(), frame.width,
                frame.height, reader.reads().c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace bench
}  // namespace kelbar
