#pragma once
// From a grey frame to every symbol the library reads in it, through the same
// workers the application calls: the frame is block-binarized once, a map of
// its 32 x 16 cells says where it shows parallel bars, and scan lines in twelve
// directions are decoded where they cross such cells, first on the binarized
// frame, then (where that fails) on luminance lines binarized by the row
// binarizer, sharpened, and sampled twice per pixel, each also inverted. A read
// is reported once it fits the module grid its digits imply, shows quiet zones
// and bars on the luminance, and parallel lines spread over its height agree.
// QR finder patterns are located on the same binarized frame, more symbols
// after each found one is masked out. A frame where nothing was read is scanned
// again as a contrast-stretched and as a smoothed copy when it is faint or noisy.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/scan/bar_map.h"
#include "tools/scan/grey_image.h"
#include "tools/scan/line_sharpener.h"
#include "tools/scan/qr_search.h"
#include "tools/scan/scan_line.h"
#include "tools/scan/scan_options.h"
#include "tools/scan/scan_result.h"
#include "tools/scan/symbol_check.h"

namespace kelbar::tools {

class FrameScanner {
 public:
  explicit FrameScanner(const ScanOptions& options);
  FrameScan scan(const GreyImage& frame);

  // The block-binarized copy a pass saw, 0 black 255 white.
  GreyImage binarizedView(const GreyImage& frame, const PassKind& pass);

 private:
  // Every pass the frame needs; scan() then holds the reads against each other.
  FrameScan scanPasses(const GreyImage& frame);
  struct Plane {
    const uint8_t* luminance;
    int32_t width, height;
    PassKind pass;
  };
  // A stretch of one scan line to decode: line `line` of direction `direction`,
  // parameters t0 to t1, over `cells` cells that show bars.
  struct Segment {
    int32_t direction, line;
    float t0, t1;
    float cells;     // level-0 cells of bars it crosses (a larger cell counts for its area)
    float strength;  // how much they look like bars, summed
    float density;   // the most changes per pixel among them
    bool ladder;     // whether luminance retries may follow the binarized attempt
  };
  // One way of turning a stretch of line into black and white.
  struct Attempt {
    LineSource source;
    bool inverted;
  };
  // The samples of one attempt: parameter of the first, step between them.
  struct Samples {
    float t0, step;
    int32_t count;
  };
  // A line's samples: the row decoded and a copy the decoder may mirror, the
  // luminance the row came from and its sharpened form.
  struct LineBuffers {
    std::vector<uint8_t> row, work, luminance, sharp, fine;
    int32_t luminanceCount = 0;  // samples of luminance that belong to the row
  };
  enum class Outcome { kNothing, kRead, kDone };  // kRead: new or known; kDone: --first met

  const Plane& preparePlane(const GreyImage& frame, const PassKind& pass);
  void binarize(const Plane& plane);
  // Where a pass decodes lines: everywhere, where the frame's own pass saw
  // nothing (the stretched pass), or everywhere but with luminance retries only
  // where it saw no bars (the smoothed pass).
  enum class Region { kWhole, kFlat, kNoBars };
  bool scanLinear(const Plane& plane, Region region, FrameScan& out);
  // Whether a cell of `level` lies where the frame's own binarization was flat.
  bool wasFlat(int32_t level, int32_t column, int32_t row) const;
  void planSegments(const Plane& plane, Region region);
  bool decodeSegmentOutsideSymbols(const Plane& plane, const Segment& segment, FrameScan& out);
  bool decodeSegment(const Plane& plane, const Segment& segment, FrameScan& out);
  bool fillRow(const Plane& plane, int32_t direction, float offset, const Samples& s,
               const Attempt& attempt, LineBuffers& b);
  Outcome decodeRowReads(const Plane& plane, int32_t direction, int32_t line, const Samples& s,
                         const Attempt& attempt, FrameScan& out);
  Outcome judgeRead(const Plane& plane, int32_t direction, int32_t line, const Samples& s,
                    const Attempt& attempt, const int32_t* result, FrameScan& out);
  // The luminance along a read's line, sampled as s was and reaching past its
  // quiet zones, held against its grid; false when the line misses the frame.
  bool luminanceEvidence(const Plane& plane, int32_t direction, float offset, const Samples& s,
                         SymbolGrid grid, bool inverted, float module, LuminanceEvidence* evidence);
  // Whether the line at `offset` of direction `direction`, decoded between t0 and
  // t1 as `attempt` decodes, reads the same symbol starting near tStart.
  // *foundStart is where its start guard lies on the line.
  bool probeAgrees(const Plane& plane, int32_t direction, float offset, const Attempt& attempt,
                   const LinearRead& read, float tStart, float t0, float t1, float* foundStart);
  // The same with `attempt`, then (where luminance retries are on, or
  // `everyAttempt` asks, to tell where a symbol reaches rather than to read
  // one) the read's own attempt and the other luminance attempts.
  bool probeAttempts(const Plane& plane, int32_t direction, float offset, const Attempt& attempt,
                     const LinearRead& read, float tStart, float t0, float t1, bool everyAttempt,
                     float* foundStart);
  // The lines of the read's direction that give the same symbol, this one
  // included, and the offsets of the outermost of them.
  int32_t agreeingLines(const Plane& plane, int32_t direction, int32_t line, const Attempt& attempt,
                        const LinearRead& read, float tStart, float* lowest, float* highest);
  // Widens [*lowest, *highest], the offsets of the lines that read a symbol,
  // by lines further along its bars that read it too.
  void extendAlongBars(const Plane& plane, int32_t direction, const Attempt& attempt,
                       const LinearRead& read, float tStart, float* lowest, float* highest);
  // Whether a read belongs to a symbol already reported: the same digits over
  // the same stretch of its lines, and bars between the two.
  bool alreadyReported(const Plane& plane, const Attempt& attempt, const LinearRead& read,
                       const FrameScan& out);
  // The pass's QR search, on its matrix (cleared outside the flat cells for
  // the stretched pass) and its bar map.
  void locateQr(const Plane& plane, Region region, FrameScan& out);
  float lineOffset(int32_t line) const;
  // The stretch of a faint frame: the full range, or less where the noise would grow too large.
  static float stretchGain(int32_t range, float noise);

  // Decodes the lines of line set `set` from now on.
  void useLineSet(size_t set);

  ScanOptions options_;            // its line spacing and attempts those of the line set in use
  std::vector<LineSet> lineSets_;  // the lower efforts' (lowerEffortLines), then the scan's own
  std::vector<LineDirection> directions_;                 // of every line set
  std::vector<std::vector<int32_t>> setDirections_;       // per line set, its directions' indices
  const std::vector<int32_t>* lineDirections_ = nullptr;  // those of the set in use
  Plane plane_{};
  std::vector<uint8_t> adjusted_;             // the stretched or smoothed frame
  std::vector<uint16_t> smoothScratch_;       // the smoothing's row sums
  int32_t low_ = 0, high_ = 0;                // the frame's luminance range
  float stretchGain_ = 0, smoothedGain_ = 0;  // of the stretched and the smoothed pass
  std::vector<uint8_t> blockScratch_;
  std::vector<int32_t> matrix_;
  bool mapBuilt_ = false;  // whether barMap_ is this pass's
  QrSearch qrSearch_;
  bool noisy_ = false;  // the frame gets a smoothed pass
  BarMap barMap_;
  std::vector<uint8_t> flat_;  // per level-0 cell of the frame's own pass: no change at all
  std::vector<uint8_t> plainBars_[BarMap::kLevels];  // per cell of each level there: bars
  int32_t flatColumns_ = 0;
  int32_t flatCells_ = 0, busyCells_ = 0;  // of those cells
  int64_t ladderSamples_ = 0;              // luminance samples the frame may still spend on retries
  int64_t lineSamples_ = 0;                // line samples of any kind it may still spend
  // Samples the luminance attempts across fine bars, between the retry lines, may still spend.
  int64_t fineSamples_ = 0;
  std::vector<Segment> segments_, sorted_;
  // Per direction, its first line and where its lines begin among all lines;
  // per line, where its segments begin after sorting.
  std::vector<int32_t> firstLine_, lineBase_, bucketStart_, bucketNext_;
  // Where each reported symbol lies along its direction's lines (t) and across them.
  struct Extent {
    int32_t direction;
    float t0, t1, offset0, offset1;
  };
  std::vector<Extent> extents_;                  // one per FrameScan::symbols entry
  std::vector<std::pair<float, float>> pieces_;  // of a segment, outside them
  LineBuffers line_, probe_;        // the stretch being decoded, a line probed to confirm a read
  std::vector<uint8_t> checkLine_;  // luminance along a read's line, past its quiet zones
  LineSharpener sharpener_, fineSharpener_;  // of the sharpened and the half-pixel attempts
};

}  // namespace kelbar::tools
