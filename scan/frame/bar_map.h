#pragma once
// Where a block-binarized frame shows bars, so that scan lines are decoded only
// there: for each cell of 32 x 16 pixels, how often neighbouring pixels differ
// along the rows, the columns and both diagonals. Parallel bars change colour
// across themselves and hardly along; print, speckle and flat areas do neither
// so unevenly. The four counts give the direction across the bars and a
// coherence, the share of the changes that direction explains; and a symbol's
// bars go on where letters end.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelbar::scan {

struct BarCell {
  // The direction across the bars, 0 <= degrees < 180, as LineDirection,
  // measured only for cells whose changes are coherent enough for bars.
  float degrees = 0;
  float coherence = 0;   // 0 for changes from every direction alike, 1/2 for ideal bars
  float density = 0;     // changes per pixel step in the busiest of the four directions
  float mismatches = 0;  // of two lines along the bars, per edge (measured for coherent cells)
  bool bars = false;     // dense, coherent and continuing enough to be part of a 1D symbol
};

class BarMap {
 public:
  static constexpr int32_t kCellWidth = 32;  // a word of the packed matrix
  static constexpr int32_t kCellHeight = 16;
  // Cells of level L are 2^L x 2^L cells of level 0: wide bars leave a small
  // cell inside one bar or space, so large modules show only in the larger ones.
  static constexpr int32_t kLevels = 3;

  // Measures every cell of a packed matrix of width x height pixels.
  void build(const int32_t* bits, int32_t width, int32_t height);

  int32_t columns(int32_t level) const { return levels_[level].columns; }
  int32_t rows(int32_t level) const { return levels_[level].rows; }
  const BarCell& cell(int32_t level, int32_t column, int32_t row) const {
    const Level& l = levels_[level];
    return l.cells[static_cast<size_t>(row) * l.columns + column];
  }
  // How well bars continue: two lines `apart` pixels apart along the bars,
  // `length` long across them around (cx, cy), compared as bits at the best of
  // a few shifts; the mismatches per edge, at the best of three places.
  static float continuity(const int32_t* bits, int32_t width, int32_t height, float cx, float cy,
                          float degrees, float length, float apart);
  // Cells of level 0 that show bars.
  int32_t barCells() const { return barCells_; }
  // A cell known to hold no 1D symbol's bars (inside a QR symbol found) shows none.
  void clearBars(int32_t level, int32_t column, int32_t row);

 private:
  struct Level {
    int32_t columns = 0, rows = 0;
    std::vector<BarCell> cells;
  };
  struct Counts {
    int32_t changes[4];  // along the rows, the columns, and the two diagonals
  };
  Level levels_[kLevels];
  int32_t barCells_ = 0;
  std::vector<Counts> counts_;  // per cell of level 0
};

// The angle between two directions across bars, in degrees (0 to 90): directions
// half a turn apart are the same lines.
float directionGap(float a, float b);

}  // namespace kelbar::scan
