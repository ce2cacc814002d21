#pragma once
// The readers over a folder of photos: our scanner at its three efforts and
// ZBar in this process, timed on the same grey frames; zbarimg, one process per
// photo with only the decoders the photo's list asks for; and OpenCV's QR
// detector where it is built in. Each photo scored by photo_scoring.h.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/yardstick/photo_scoring.h"
#include "tools/yardstick/photo_set.h"

namespace kelbar::tools {

enum PhotoReader {
  kPhotoZbar,
  kPhotoFast,
  kPhotoDefault,
  kPhotoThorough,
  kPhotoZbarimg,
  kPhotoOpenCv,
  kPhotoReaders
};

struct PhotoResult {
  bool ran = false;
  double ms = -1;  // -1: not timed
  LinearVerdict linear;
  QrVerdict qr;  // a decoding reader's symbols count as located, at most one a box
};

struct PhotoRuns {
  Photo photo;
  int32_t width = 0, height = 0;
  PhotoResult results[kPhotoReaders];
};

// Whether OpenCV's QR detector is built in.
bool haveOpenCv();

// Every photo through every reader; each timed reader's time for a photo is its
// fastest of `repeat` runs, interleaved. False with the reason in error when a
// photo cannot be read.
bool runPhotos(const std::string& dir, const std::vector<Photo>& photos, int repeat,
               std::vector<PhotoRuns>& runs, std::string& error);

}  // namespace kelbar::tools
