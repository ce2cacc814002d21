#pragma once
// The yardstick's tables for a folder of photos: what each reader reads and
// locates, each effort's time against ZBar's, and the photos where more effort
// finds less.
#include <vector>

#include "tools/yardstick/photo_runs.h"

namespace kelbar::tools {

constexpr double kPhotoGoals[2] = {0.1, 0.2};  // time per photo against ZBar's

void printPhotoTables(const std::vector<PhotoRuns>& runs);

}  // namespace kelbar::tools
