/*
 * Collects scan directions without duplicates and converts a range of offsets into line numbers.
 */
#include "scan/lines/line_grid.h"

#include <algorithm>
#include <cmath>

namespace kelbar::scan {

LineGrid::LineGrid(int32_t directionCount, int32_t lineSpacing)
    : spacing(std::max(1, lineSpacing)) {
  planned = addDirections(directionCount);
}

std::vector<int32_t> LineGrid::addDirections(int32_t directionCount) {
  const int32_t count = std::max(1, directionCount);
  std::vector<int32_t> indices;
  for (int32_t k = 0; k < count; ++k) {
    const LineDirection d = lineDirection(k, count);
    const auto same = std::find_if(
        directions.begin(), directions.end(),
        [&](const LineDirection& o) { return std::fabs(o.degrees - d.degrees) < 1e-3f; });
    // Taken before the push: for a new direction this is the old size, the index it is about to
    // get. Directions are only appended here, so indices handed out earlier stay valid.
    indices.push_back(static_cast<int32_t>(same - directions.begin()));
    if (same == directions.end()) directions.push_back(d);
  }
  return indices;
}

// A range too narrow to hold a line gives first above last, so a loop from first to last does not
// run.
void LineGrid::lines(float low, float high, int32_t* first, int32_t* last) const {
  const float s = static_cast<float>(spacing);
  *first = static_cast<int32_t>(std::ceil((low - s / 2) / s));
  *last = static_cast<int32_t>(std::floor((high - s / 2) / s));
}

}  // namespace kelbar::scan
