#pragma once
// The black and white of one attempt along a stretch of scan line: sampled
// from the block-binarized frame, or from luminance along the line binarized
// by the row binarizer as it stands, sharpened against blur, or sampled twice
// per pixel and sharpened for modules of one or two pixels; each of them
// possibly with black and white exchanged.
#include <cstdint>
#include <vector>

#include "scan/frame/pass_frame.h"
#include "scan/lines/line_sharpener.h"
#include "scan/lines/scan_line.h"
#include "scan/scanner.h"

namespace kelbar::scan {

// Luminance lines average this many parallel lines a pixel apart.
constexpr int32_t kLuminanceAcross = 3;
// The attempt at half-pixel steps: samples per pixel.
constexpr int32_t kFineSteps = 2;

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
  int32_t luminanceCount = 0;  // samples of luminance that belong to the row; 0 for none
  // The line and the samples that luminance was taken at.
  const LineDirection* luminanceLine = nullptr;
  float luminanceOffset = 0, luminanceT0 = 0, luminanceStep = 0;
};

class LineSampler {
 public:
  LineSampler();

  // Fills b.row (1 black, 0 white) with the samples `s` of line `offset` of
  // direction `d` as `attempt` takes them. The sharpened attempt sharpens the
  // plain luminance attempt's samples, false when there are none; the attempt
  // at half-pixel steps interpolates them where they are there.
  bool fill(const PassFrame& plane, const LineDirection& d, float offset, const Samples& s,
            const Attempt& attempt, LineBuffers& b) const;

 private:
  LineSharpener sharpener_, fineSharpener_;  // of the sharpened and the half-pixel attempts
};

}  // namespace kelbar::scan
