#pragma once
// What the frame's own pass saw in the cells of its bar map: where its
// binarization changed nowhere (flat) and where it showed bars. The retries on
// a stretched or smoothed copy look where it saw nothing, or leave alone what
// it tried in vain.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/frame/bar_map.h"

namespace kelbar::scan {

// Where a pass decodes lines: everywhere, where the frame's own pass saw
// nothing (the stretched pass), or everywhere but with luminance retries only
// where it saw no bars (the smoothed pass).
enum class Region { kWhole, kFlat, kNoBars };

class OwnPassCells {
 public:
  // Forgets the last frame's cells.
  void clear();
  // The cells of the own pass's bar map.
  void record(const BarMap& map);

  bool empty() const { return flat_.empty(); }
  bool barsRecorded() const { return !plainBars_[0].empty(); }
  size_t cells() const { return flat_.size(); }  // of level 0
  int32_t flatCells() const { return flatCells_; }

  // Whether a cell of `level` lies where the own pass was flat: half the
  // level-0 cells under it, at least.
  bool wasFlat(int32_t level, int32_t column, int32_t row) const;
  // Whether the own pass saw bars in the cell; `columns` of its level.
  bool hadBars(int32_t level, int32_t column, int32_t row, int32_t columns) const {
    return plainBars_[level][static_cast<size_t>(row) * columns + column];
  }

 private:
  std::vector<uint8_t> flat_;                        // per level-0 cell: no change at all
  std::vector<uint8_t> plainBars_[BarMap::kLevels];  // per cell of each level: bars
  int32_t flatColumns_ = 0;
  int32_t flatCells_ = 0;
};

}  // namespace kelbar::scan
