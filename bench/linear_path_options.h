#pragma once
// The scanner's 1D work as the benchmarks measure it.
#include "tools/scan/frame_scanner.h"

namespace kelbar {
namespace bench {

// The upright 1D pass: the frame block binarized, rows from the middle outward,
// decodeRow in all formats with the mirrored retry, and a read kept once a
// second row agrees; no QR search and no retries.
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

// The whole 1D path: the upright pass and every retry the scanner makes when
// nothing is read (the frame turned a quarter turn, the row binarizer, and the
// stretched, smoothed or sharpened copy its measurements call for); no QR search.
inline tools::ScanOptions wholeLinearPathOptions() {
  tools::ScanOptions options;
  options.qr = false;
  return options;
}

}  // namespace bench
}  // namespace kelbar
