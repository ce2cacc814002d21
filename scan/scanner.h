#pragma once
// The scanner's engine: every EAN-13, UPC-A, EAN-8 and UPC-E symbol and every
// QR finder triple that the library's workers read in a grey frame, with what a
// caller needs to draw or explain the scan. It reads no file and no picture
// format and prints nothing; a Scanner keeps its buffers from frame to frame and
// shares nothing with another, so each thread may scan with its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oned/upc_ean_reader.h"

namespace kelbar::scan {

// Limits of the check that three finder centres can be a QR symbol. A square
// seen from an angle pictures as any quadrilateral: the defaults pass views from
// a steep angle, at any turn, and leave it to the symbol's modules to tell a
// symbol from the shapes that print and noise produce.
struct QrShapeLimits {
  // Largest over smallest centre module size, as the finder measures them along
  // the rows: a turned, foreshortened pattern is wider on its row.
  float moduleSizeRatio = 2.5f;
  float sideMismatch = 0.6f;   // |a - b| / max(a, b) for the two sides at the corner
  float cornerCosine = 0.75f;  // |cos| of the corner angle (0 is a right angle)
  int unconfirmedCentres = 1;  // centres the finder saw on one row only
};

// What a scan looks for and how hard it tries.
struct ScanOptions {
  int32_t formats = kAllFormats;  // FormatMask of the 1D formats wanted
  bool qr = true;                 // locate QR finder patterns
  bool first = false;             // stop at the first symbol read
  // Coverage.
  // Scan directions over a half turn: 20 every 9 degrees, 2 rows and columns.
  int32_t directions = 20;
  int32_t lineSpacing = 5;   // pixels between parallel scan lines
  bool everyLine = false;    // decode whole lines everywhere, not only across cells that show bars
  bool rowBinarizer = true;  // retry stretches of bars on luminance lines, with the row binarizer
  // Among those, luminance sharpened along the line and sampled twice per pixel.
  bool sharpen = true;
  bool inverted = true;  // also light bars on a dark ground, and QR symbols in light modules
  // Every third row for finder patterns at once, not only when the sparse scan finds none.
  bool denseQr = false;
  // Safeguards.
  int32_t confirmRows = 2;  // lines that must give the same symbol (1 = take the first read)
  // Least pixels between the outermost of them (six modules where more).
  int32_t confirmSpread = 8;
  // A read fits its digits' module grid, with quiet zones and bars on the luminance.
  bool symbolCheck = true;
  bool qrCheck = true;  // report a finder triple only when it can be a symbol
  QrShapeLimits qrLimits;
  int32_t stretchBelow = 64;  // dynamic range under which a stretched copy is scanned; 0 = never
  int32_t denoiseAbove = 4;  // noise (grey levels) from which a smoothed copy is scanned; 0 = never
};

// The effort presets: the fast one scans every 45 degrees on the binarized frame
// only; the thorough one packs the lines closer, in more directions, and scans
// every third row for finder patterns. Each sets the whole coverage, whatever
// it was before, and nothing else.
void setFastEffort(ScanOptions& options);
void setThoroughEffort(ScanOptions& options);

// A grey frame as the camera hands it over: a byte of luminance per pixel, rows
// `stride` bytes apart (at least `width`).
struct Frame {
  const uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0, stride = 0;
};

// Positions are in frame pixels: pixel (x, y) is the point (x, y); directions
// in degrees, half a turn being kPi radians.
struct FramePoint {
  float x = 0, y = 0;
};
template <typename T>
constexpr T kPi = static_cast<T>(3.14159265358979323846);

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
  // Start and end guard centres in the reading order.
  float startX = 0, startY = 0, endX = 0, endY = 0;
  float module = 0;           // pixels per module
  int32_t agreeingLines = 0;  // lines that gave the same symbol, this one included
  float spread = 0;           // pixels between the outermost of them
  // Where they lie from this line, along its normal (pixels; acrossLow <= 0 <= acrossHigh).
  float acrossLow = 0, acrossHigh = 0;
  std::string rejection;  // for a read not reported: why
};

// A stretch of scan line that was decoded.
struct ScannedLine {
  PassKind pass;
  LineSource source = LineSource::kMatrix;
  FramePoint from, to;
};

struct FinderCentre {
  float x = 0;
  float y = 0;
  float moduleSize = 0;
  float confirmations = 0;
};

// What three finder centres say about a QR symbol.
struct QrGeometry {
  FinderCentre topLeft, topRight, bottomLeft;
  float moduleSize = 0;  // mean of the three, corrected for the symbol's turn
  float rawDimension = 0;
  int dimension = 0;  // nearest 21 + 4k
  int version = 0;    // (dimension - 17) / 4
  bool plausible = false;
  std::string rejection;  // why not, when not plausible
};

struct QrRead {
  QrGeometry geometry;
  PassKind pass;
  bool inverted = false;
  bool turned = false;  // found on the frame turned a quarter turn
};

// What a scan found in a frame: the 1D symbols and QR finder triples, the reads
// and triples it turned down and why, the line stretches it decoded, and what it
// measured of the frame.
struct FrameScan {
  std::vector<LinearRead> symbols;      // every distinct 1D symbol confirmed
  std::vector<LinearRead> unconfirmed;  // reads turned down, with the reason
  std::vector<QrRead> qrSymbols;        // finder triples that passed the shape check
  std::vector<QrGeometry> rejectedQr;   // triples the shape check turned down
  std::vector<ScannedLine> lines;       // every line stretch decoded, in order
  int32_t barCells = 0;                 // cells of 32 x 16 pixels that show bars
  // Luminance spread between the 1st and 99th percentile, -1 when not needed.
  int32_t dynamicRange = -1;
  bool stretchTried = false;
  float noise = -1;  // estimated noise sigma in grey levels, -1 when not measured
  bool smoothTried = false;
  bool found() const { return !symbols.empty() || !qrSymbols.empty(); }
};

// "EAN-13", "UPC-A", "EAN-8", "UPC-E", or "?" for any other value.
const char* formatName(int32_t format);

class Scanner {
 public:
  explicit Scanner(const ScanOptions& options = ScanOptions());
  ~Scanner();
  Scanner(Scanner&&) noexcept;
  Scanner& operator=(Scanner&&) noexcept;

  // Every symbol in the frame; nothing for a frame without pixels or rows
  // shorter than its width.
  FrameScan scan(const Frame& frame);

  // The block-binarized copy of the frame that `pass` of the last scan of it
  // saw, width x height bytes, 0 black and 255 white.
  std::vector<uint8_t> binarizedView(const Frame& frame, const PassKind& pass);

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace kelbar::scan
