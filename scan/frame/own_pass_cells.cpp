/*
 * Reduces a bar map to one byte per cell, flatness at level 0 and bars at each level, so that
 * later passes can ask about a cell without that map.
 */
#include "scan/frame/own_pass_cells.h"

#include <algorithm>

namespace kelbar::scan {

void OwnPassCells::clear() {
  flat_.clear();
  for (std::vector<uint8_t>& bars : plainBars_) bars.clear();
  flatCells_ = 0;
}

void OwnPassCells::record(const BarMap& map) {
  flatColumns_ = map.columns(0);
  // Old values may survive the resize, but the loops below write every entry, so no clear is
  // needed first.
  flat_.resize(static_cast<size_t>(flatColumns_) * map.rows(0));
  flatCells_ = 0;
  for (int32_t r = 0; r < map.rows(0); ++r) {
    for (int32_t c = 0; c < flatColumns_; ++c) {
      const bool flat = map.cell(0, c, r).density == 0;
      flat_[static_cast<size_t>(r) * flatColumns_ + c] = flat;
      flatCells_ += flat;
    }
  }
  for (int32_t level = 0; level < BarMap::kLevels; ++level) {
    std::vector<uint8_t>& bars = plainBars_[level];
    bars.resize(static_cast<size_t>(map.columns(level)) * map.rows(level));
    for (int32_t r = 0; r < map.rows(level); ++r) {
      for (int32_t c = 0; c < map.columns(level); ++c)
        bars[static_cast<size_t>(r) * map.columns(level) + c] = map.cell(level, c, r).bars;
    }
  }
}

bool OwnPassCells::wasFlat(int32_t level, int32_t column, int32_t row) const {
  const int32_t size = 1 << level;
  int32_t flat = 0, all = 0;
  const int32_t rows = static_cast<int32_t>(flat_.size()) / std::max(1, flatColumns_);
  // At level 1, column 1, row 0 covers level-0 columns 2 and 3 of rows 0 and 1: two flat cells of
  // the four suffice. Cells beyond the grid are not counted, and with none inside the answer is
  // false.
  for (int32_t y = row * size; y < std::min(rows, (row + 1) * size); ++y) {
    for (int32_t x = column * size; x < std::min(flatColumns_, (column + 1) * size); ++x) {
      flat += flat_[static_cast<size_t>(y) * flatColumns_ + x];
      ++all;
    }
  }
  return all > 0 && 2 * flat >= all;
}

}  // namespace kelbar::scan
