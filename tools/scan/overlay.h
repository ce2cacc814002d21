#pragma once
// A picture of what a scan saw: the binarized frame, the rows it read, the
// span of the decoded symbol and the finder centres.
#include "tools/picture/grey_image.h"
#include "tools/scan/frame_scanner.h"

namespace kelbar::tools {

RgbImage drawOverlay(const GreyImage& frame, const FrameScan& scan, FrameScanner& scanner);

}  // namespace kelbar::tools
