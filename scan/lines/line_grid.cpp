#include "scan/lines/line_grid.h"

#include <algorithm>
#include <cmath>

namespace kelbar::scan {

LineGrid::LineGrid(int32_t directionCount, int32_t lineSpacing)
    : spacing(std::max(1, lineSpacing)) {
  const int32_t count = std::max(1, directionCount);
  for (int32_t k = 0; k < count; ++k) directions.push_back(lineDirection(k, count));
}

void LineGrid::lines(float low, float high, int32_t* first, int32_t* last) const {
  const float s = static_cast<float>(spacing);
  *first = static_cast<int32_t>(std::ceil((low - s / 2) / s));
  *last = static_cast<int32_t>(std::floor((high - s / 2) / s));
}

}  // namespace kelbar::scan
