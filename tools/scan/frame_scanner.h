#pragma once
// From a grey frame to what the library reads in it, through the same worker
// calls the application makes, plus the misread safeguards the library leaves
// to its caller: agreeing rows for 1D reads, a shape check for QR finder
// triples, and retries on contrast-stretched, smoothed and sharpened copies of
// a frame in which nothing was read.
#include <cstdint>
#include <string>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "tools/scan/grey_image.h"
#include "tools/scan/qr_geometry.h"

namespace kelbar::tools {

struct ScanOptions {
  int32_t formats = kAllFormats;  // FormatMask of the 1D formats wanted
  bool qr = true;                 // locate QR finder patterns
  int32_t rows = 15;              // rows per pass, from the middle outward; 0 = every row
  bool rotate = true;             // retry 1D on the frame turned a quarter turn
  bool rowBinarizer = true;       // retry 1D with the row binarizer on luminance rows
  bool denseQr = false;           // scan every third row for finder patterns
  // Safeguards.
  int32_t confirmRows = 2;  // rows that must give the same digits (1 = take the first read)
  int32_t confirmGap = 3;   // pixels between the read row and the rows probed to confirm it
  bool qrCheck = true;      // report a finder triple only when it can be a symbol
  QrShapeLimits qrLimits;
  int32_t stretchBelow = 64;  // dynamic range under which a stretched copy is scanned; 0 = never
  int32_t denoiseAbove =
      4;  // noise level (grey levels) from which a smoothed copy is scanned; 0 = never
  bool sharpen = true;  // retry a frame that is not noisy on a sharpened copy
};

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
  const ScanOptions& options() const { return options_; }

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
  void prepareSource(const GreyImage& frame, const PassKind& pass);
  void preparePlane(const GreyImage& frame, const PassKind& pass, Plane& plane);

  ScanOptions options_;
  std::vector<uint8_t> adjusted_, rotated_;  // the stretched or smoothed frame, a turned copy
  std::vector<uint8_t> blockScratch_, row_;
  std::vector<int32_t> matrix_;
};

// The spread of the frame's luminance between its 1st and 99th percentile.
int32_t dynamicRange(const GreyImage& frame, int32_t* low, int32_t* high);

// The standard deviation of the frame's pixel noise, estimated from a Laplacian
// difference that flat areas and straight edges hardly feed.
float noiseLevel(const GreyImage& frame);

// Smooths a frame in place with the 3 x 3 binomial kernel (1 2 1 by 1 2 1).
void smoothFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height);

// Sharpens a frame in place: three times its difference from a copy smoothed six
// times over (a Gaussian of about 1.7 pixels) is added to it.
void sharpenFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height);

}  // namespace kelbar::tools
