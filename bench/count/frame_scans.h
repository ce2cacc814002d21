#pragma once
// The whole scan of listed frames, each counted between the instruction-count
// plugin's markers: the loop both counted readers (ours and ZBar's) share, so
// that each frame is read, handed over and reported the same way.
#include <string>

#include "frames.h"

namespace kelbar {
namespace bench {

class FrameReader {
 public:
  virtual ~FrameReader() = default;
  // What comes before the scan and is not counted: a new scanner, the frame handed over.
  virtual void prepare(const Frame& frame) = 0;
  // The counted call.
  virtual void scan() = 0;
  // What the scan read: "EAN-13:5901234123457", "QR", ... separated by spaces; "-" for nothing.
  virtual std::string reads() = 0;
};

// Each of `frames` is "NAME=PGM FILE". Prints "frame<TAB>NAME<TAB>WxH<TAB>READS"
// for each, in the order of the plugin's counts. Returns 0, or 1 with the reason
// on stderr.
int countFrameScans(int count, char** frames, FrameReader& reader);

}  // namespace bench
}  // namespace kelbar
