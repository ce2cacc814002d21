#pragma once
// A picture of what a scan saw: the binarized frame, the rows it read, the
// span of the decoded symbol and the finder centres.
#include "scan/scanner.h"
#include "tools/picture/grey_image.h"

namespace kelbar::tools {

RgbImage drawOverlay(const GreyImage& frame, const scan::FrameScan& scan, scan::Scanner& scanner);

}  // namespace kelbar::tools
