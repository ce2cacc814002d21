#pragma once
// The yardstick's plot: reads against blur and noise, each effort's time
// against ZBar's over the share of frames, and reads by class.
#include "tools/picture/grey_image.h"
#include "tools/yardstick/corpus_runs.h"

namespace kelbar::tools {

RgbImage drawYardstickPlot(const Classes& classes);

}  // namespace kelbar::tools
