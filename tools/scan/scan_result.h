#pragma once
// What a scan found in a frame: the 1D symbols and QR finder triples, the
// reads and triples it turned down and why, the line stretches it decoded, and
// what it measured of the frame.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/scan/qr_geometry.h"
#include "tools/scan/scan_line.h"

namespace kelbar::tools {

// Which copy of the frame a pass looked at.
struct PassKind {
  bool stretched = false;  // contrast-stretched
  bool smoothed = false;   // smoothed against noise
  bool operator==(const PassKind& o) const {
    return stretched == o.stretched && smoothed == o.smoothed;
  }
};

// What a scan line's black and white came from.
enum class LineSource {
  kMatrix,     // the block-binarized frame
  kLuminance,  // luminance along the line, binarized by the row binarizer
  kSharpened,  // the same luminance sharpened along the line
  kFine,       // luminance sampled every half pixel and sharpened, for modules of one or two pixels
};
constexpr int32_t kLineSources = 4;

struct LinearRead {
  int32_t format = 0;  // one FormatMask value
  std::string digits;
  PassKind pass;
  LineSource source = LineSource::kMatrix;
  bool inverted = false;  // light bars on a dark ground
  float degrees = 0;      // direction of the lines that read it
  // Start and end guard centres in the reading order, in frame pixels.
  float startX = 0, startY = 0, endX = 0, endY = 0;
  float module = 0;           // pixels per module
  int32_t agreeingLines = 0;  // lines that gave the same symbol, this one included
  float spread = 0;           // pixels between the outermost of them
  // Where they lie from this line, along its normal (pixels; acrossLow <= 0 <= acrossHigh).
  float acrossLow = 0, acrossHigh = 0;
  std::string rejection;  // for a read not reported: why
};

// A stretch of scan line that was decoded, in frame pixels.
struct ScannedLine {
  PassKind pass;
  LineSource source = LineSource::kMatrix;
  FramePoint from, to;
};

struct QrRead {
  QrGeometry geometry;  // the three finder centres, in frame pixels
  PassKind pass;
  bool inverted = false;
  bool turned = false;  // found on the frame turned a quarter turn
};

struct FrameScan {
  std::vector<LinearRead> symbols;      // every distinct 1D symbol confirmed
  std::vector<LinearRead> unconfirmed;  // reads turned down, with the reason
  std::vector<QrRead> qrSymbols;        // finder triples that passed the shape check
  std::vector<QrGeometry> rejectedQr;   // triples the shape check turned down
  std::vector<ScannedLine> lines;       // every line stretch decoded, in order
  int32_t barCells = 0;                 // cells of the frame's bar map that show bars
  // Luminance spread between the 1st and 99th percentile, -1 when not needed.
  int32_t dynamicRange = -1;
  bool stretchTried = false;
  float noise = -1;  // estimated noise sigma in grey levels, -1 with --denoise-above 0
  bool smoothTried = false;
  bool found() const { return !symbols.empty() || !qrSymbols.empty(); }
};

// Keeps a read turned down, with the reason, unless the same symbol was turned
// down for the same reason already.
inline void addTurnedDown(FrameScan& scan, LinearRead read, const char* why) {
  read.rejection = why;
  const bool seen =
      std::any_of(scan.unconfirmed.begin(), scan.unconfirmed.end(), [&](const LinearRead& r) {
        return r.format == read.format && r.digits == read.digits && r.rejection == read.rejection;
      });
  if (!seen) scan.unconfirmed.push_back(std::move(read));
}

const char* formatName(int32_t format);

}  // namespace kelbar::tools
