#pragma once
// OpenCV's QR detector (QRCodeDetector::detectMulti), an independent judge of
// where QR symbols lie; built in where OpenCV's objdetect is installed.
#include <vector>

#include "tools/picture/grey_image.h"
#include "tools/yardstick/photo_scoring.h"

namespace kelbar::tools {

// The corners of every symbol it finds, in the place of finder centres: top
// left, top right, bottom left.
std::vector<Triple> openCvQrCorners(const GreyImage& frame);

}  // namespace kelbar::tools
