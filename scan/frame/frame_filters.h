#pragma once
// Whole-frame measurements and filters of the scanner's retries: how wide the
// frame's luminance range is and how noisy it is, and the stretched and
// smoothed copies scanned when the frame itself gave nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelbar::scan {

// Frames are width x height bytes, rows one after another with no gap.

// The spread of the frame's luminance between its 1st and 99th percentile;
// writes both ends into *low and *high when they are given.
int32_t dynamicRange(const uint8_t* pixels, int32_t width, int32_t height, int32_t* low,
                     int32_t* high);

// The standard deviation of the frame's pixel noise, estimated from a Laplacian
// difference that flat areas and straight edges hardly feed: 0 on a frame
// without noise, else a multiple of kNoiseStep.
float noiseLevel(const uint8_t* pixels, int32_t width, int32_t height);
// The step of that estimate: one grey level of the difference at its quarter.
constexpr float kNoiseStep = 1 / (6.0f * 0.3186f);

// Spreads luminance around the middle of low .. high by `gain`, centred on 128:
// from source[0 .. count - 1] into `pixels` (resized to match; source may be
// its own bytes).
void stretchContrast(const uint8_t* source, size_t count, std::vector<uint8_t>& pixels, int32_t low,
                     int32_t high, float gain);

// Smooths a frame in place with the 3 x 3 binomial kernel (1 2 1 by 1 2 1);
// `across` holds the rows' sums, kept by the caller from frame to frame.
void smoothFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                 std::vector<uint16_t>& across);

// The frame shrunk by `across` (1 or 2) along its rows and `down` (1 or 2)
// along its columns, each pixel the rounded mean of the block it covers (an
// odd last row or column left out): modules of many pixels come out as the
// block binarizer's window expects them, and a pattern seen from a steep
// angle squarer.
void shrinkFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t across, int32_t down,
                 std::vector<uint8_t>& shrunk);

}  // namespace kelbar::scan
