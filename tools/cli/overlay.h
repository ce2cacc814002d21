#pragma once
// A picture of what a scan saw: the binarized frame, the rows it read, the
// span of the decoded symbol and the finder centres.
#include "scan/frame_scanner.h"
#include "tools/picture/grey_image.h"

namespace kelbar::tools {

RgbImage drawOverlay(const GreyImage& frame, const FrameScan& scan, FrameScanner& scanner);

}  // namespace kelbar::tools
