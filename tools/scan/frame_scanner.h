#pragma once
// From a grey frame to what the library reads in it, through the same worker
// calls the application makes, plus the misread safeguards the library leaves
// to its caller: agreeing rows for 1D reads, a shape check for QR finder
// triples, and retries on contrast-stretched, smoothed and sharpened copies of
// a frame in which nothing was read.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/scan/grey_image.h"
#include "tools/scan/qr_geometry.h"
#include "tools/scan/scan_options.h"

namespace kelbar::tools {

enum class RowSource { kBlockBinarizer, kRowBinarizer };

// Which copy of the frame a pass looked at.
struct PassKind {
  bool rotated = false;    // turned a quarter turn counter-clockwise
  bool stretched = false;  // contrast-stretched
  bool smoothed = false;   // smoothed against noise
  bool sharpened = false;  // sharpened against blur
};

struct LinearRead {
  int32_t format = 0;  // one FormatMask value
  std::string digits;
  PassKind pass;
  RowSource source = RowSource::kBlockBinarizer;
  int32_t line = 0;  // row of the scanned copy
  // Start guard centre and right edge in the reading order, in frame pixels.
  int32_t startX = 0, startY = 0, endX = 0, endY = 0;
  int32_t agreeingRows = 0;
};

struct ScannedLine {
  PassKind pass;
  RowSource source;
  int32_t line;  // a frame row, or (rotated) the frame column width - 1 - line
};

struct QrRead {
  QrGeometry geometry;  // the three finder centres, in frame pixels
  PassKind pass;
};

struct FrameScan {
  std::vector<LinearRead> symbols;      // confirmed 1D reads (at most one)
  std::vector<LinearRead> unconfirmed;  // reads no second row agreed with
  std::vector<QrRead> qrSymbols;        // finder triples that passed the shape check
  std::vector<QrGeometry> rejectedQr;   // triples the shape check turned down
  std::vector<ScannedLine> lines;
  int32_t dynamicRange =
      -1;  // luminance spread between the 1st and 99th percentile, -1 when not needed
  bool stretchTried = false;
  float noise = -1;  // estimated noise sigma in grey levels, -1 when not needed
  bool smoothTried = false;
  bool sharpenTried = false;
  bool found() const { return !symbols.empty() || !qrSymbols.empty(); }
};

const char* formatName(int32_t format);

class FrameScanner {
 public:
  explicit FrameScanner(const ScanOptions& options) : options_(options) {}
  FrameScan scan(const GreyImage& frame);

  // The block-binarized copy a pass saw, in frame orientation, 0 black 255 white.
  GreyImage binarizedView(const GreyImage& frame, const PassKind& pass);

 private:
  struct Plane {
    const uint8_t* luminance;
    int32_t width, height;
    PassKind pass;
  };
  void binarize(const Plane& plane);
  bool scanLines(const Plane& plane, RowSource source, int32_t frameWidth, FrameScan& out);
  bool fetchAndDecode(const Plane& plane, RowSource source, int32_t y, int32_t* result);
  void locateQr(const Plane& plane, int32_t frameWidth, FrameScan& out);
  bool locateQrOnce(const Plane& plane, bool dense, int32_t frameWidth, FrameScan& out);
  void prepareSource(const GreyImage& frame, const PassKind& pass, int32_t low, int32_t high);
  void preparePlane(const GreyImage& frame, const PassKind& pass, Plane& plane);

  ScanOptions options_;
  std::vector<uint8_t> adjusted_, rotated_;  // the stretched or smoothed frame, a turned copy
  std::vector<uint8_t> blockScratch_, row_;
  std::vector<int32_t> matrix_;
};

}  // namespace kelbar::tools
