#pragma once
// Whole-frame measurements and filters of the scanner's retries: how wide the
// frame's luminance range is and how noisy it is, and the stretched, smoothed
// and sharpened copies scanned when the frame itself gave nothing.
#include <cstdint>
#include <vector>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// The spread of the frame's luminance between its 1st and 99th percentile;
// writes both ends into *low and *high when they are given.
int32_t dynamicRange(const GreyImage& frame, int32_t* low, int32_t* high);

// The standard deviation of the frame's pixel noise, estimated from a Laplacian
// difference that flat areas and straight edges hardly feed.
float noiseLevel(const GreyImage& frame);

// Spreads luminance around the middle of low .. high by `gain`, centred on 128:
// from `source` into `pixels` (resized to match).
void stretchContrast(const std::vector<uint8_t>& source, std::vector<uint8_t>& pixels, int32_t low,
                     int32_t high, float gain);

// Smooths a frame in place with the 3 x 3 binomial kernel (1 2 1 by 1 2 1).
void smoothFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height);
// The same with the caller's scratch for the rows' sums, kept from frame to frame.
void smoothFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                 std::vector<uint16_t>& across);

// Sharpens a frame in place: three times its difference from a copy smoothed six
// times over (a Gaussian of about 1.7 pixels) is added to it.
void sharpenFrame(std::vector<uint8_t>& pixels, int32_t width, int32_t height);

}  // namespace kelbar::tools
