#pragma once
// The scanner's 1D work as the benchmarks measure it.
#if __has_include("scan/scanner.h")
#include "scan/scanner.h"
#define KELBAR_BENCH_SCAN_ENGINE 1
#else
// kelbar-count also counts trees from before the engine had a folder of its own.
#include "tools/scan/frame_scanner.h"
#endif

namespace kelbar {
namespace bench {

#ifdef KELBAR_BENCH_SCAN_ENGINE
using scan::ScanOptions;
#else
using tools::ScanOptions;
#endif

// The upright 1D pass: the frame block binarized, its rows decoded where its
// cells show bars, decodeRow in all formats with the mirrored retry, and a read
// kept once a second row agrees; no other direction, no QR search, no retries.
inline ScanOptions linearPathOptions() {
  ScanOptions options;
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
inline ScanOptions wholeLinearPathOptions() {
  ScanOptions options;
  options.qr = false;
  return options;
}

}  // namespace bench
}  // namespace kelbar
