#pragma once
// The scanner held to its upright 1D pass, the whole-frame 1D path the
// benchmarks measure: the frame block binarized, rows from the middle outward,
// decodeRow in all formats with the mirrored retry, and a read kept once a
// second row agrees; no QR search and no retries.
#include "tools/scan/frame_scanner.h"

namespace kelbar {
namespace bench {

inline tools::ScanOptions linearPathOptions() {
  tools::ScanOptions options;
  options.qr = false;
  options.rotate = false;
  options.rowBinarizer = false;
  options.stretchBelow = 0;
  options.denoiseAbove = 0;
  options.sharpen = false;
  return options;
}

}  // namespace bench
}  // namespace kelbar
