#pragma once
// The scanner's 1D work as the benchmarks measure it.
#include "scan/frame_scanner.h"

namespace kelbar {
namespace bench {

// The upright 1D pass: the frame block binarized, its rows decoded where its
// cells show bars, decodeRow in all formats with the mirrored retry, and a read
// kept once a second row agrees; no other direction, no QR search, no retries.
inline tools::ScanOptions linearPathOptions() {
  tools::ScanOptions options;
  options.qr = false;
  options.directions = 1;
  options.rowBinarizer = false;
  options.inverted = false;
  options.stretchBelow = 0;
  options.denoiseAbove = 0;
  options.sharpen = false;
  return options;
}

// The whole 1D path: lines in every direction and every retry the scanner makes
// when nothing is read (the row binarizer, the inverted frame, and the stretched,
// smoothed or sharpened copy its measurements call for); no QR search.
inline tools::ScanOptions wholeLinearPathOptions() {
  tools::ScanOptions options;
  options.qr = false;
  return options;
}

}  // namespace bench
}  // namespace kelbar
