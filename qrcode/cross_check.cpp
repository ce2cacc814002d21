#include "qrcode/cross_check.h"

#include "qrcode/matrix_pixel.h"

namespace kelbar {
namespace {

// One column of the matrix: the same bit of every row's word.
struct ColumnLine {
  const int32_t* firstWord;
  int64_t rowWords;
  int32_t shift;
  bool black(int32_t p) const {
    return ((static_cast<uint32_t>(firstWord[p * rowWords]) >> shift) & 1u) != 0;
  }
};

struct RowLine {
  const int32_t* row;
  bool black(int32_t p) const { return isBlackPixel(row, p); }
};

// Every step is bounded by the first and last pixel of the line.
template <typename Line>
bool walkLine(const Line& line, int32_t length, int32_t start, int32_t maxRun, CrossCheck* walk) {
  int32_t* k = walk->counts;
  for (int32_t i = 0; i < 5; ++i) k[i] = 0;

  int32_t p = start;
  while (p >= 0 && line.black(p)) {
    ++k[2];
    --p;
  }
  // The centre run must not reach the first pixel.
  if (p < 0) return false;
  while (p >= 0 && !line.black(p) && k[1] <= maxRun) {
    ++k[1];
    --p;
  }
  if (p < 0 || k[1] > maxRun) return false;
  while (p >= 0 && line.black(p) && k[0] <= maxRun) {
    ++k[0];
    --p;
  }
  // An outer run cut by the first pixel is still a run.
  if (k[0] > maxRun) return false;

  p = start + 1;
  while (p < length && line.black(p)) {
    ++k[2];
    ++p;
  }
  if (p == length) return false;
  // Forward runs stop one pixel short of maxRun.
  while (p < length && !line.black(p) && k[3] < maxRun) {
    ++k[3];
    ++p;
  }
  if (p == length || k[3] >= maxRun) return false;
  while (p < length && line.black(p) && k[4] < maxRun) {
    ++k[4];
    ++p;
  }
  if (k[4] >= maxRun) return false;

  walk->end = p;
  return true;
}

// The runs of the walk in one direction, taken from `line`: bit j is the j-th
// pixel the walk reads, n of them known; `edge` tells that the line ends
// after them. runs[] gets the centre, the white and the outer black run in the
// order they are read; `limit` is the longest white or outer run allowed. A
// run over the limit is known from the line itself, since the bits past the n
// are clear and so end a white run there.
enum class Direction { kRejected, kDecided, kUnknown };

Direction gatheredRuns(uint64_t line, int32_t n, bool edge, int32_t limit, int32_t runs[3]) {
  // A centre that reaches the end of the line rejects.
  const int32_t centre = __builtin_ctzll(~line);
  if (centre >= n) return edge ? Direction::kRejected : Direction::kUnknown;
  // A white run over the limit, or one that reaches the end of the line, rejects.
  const uint64_t afterCentre = line >> centre;
  const int32_t white = afterCentre != 0 ? __builtin_ctzll(afterCentre) : n - centre;
  if (white > limit) return Direction::kRejected;
  if (centre + white >= n) return edge ? Direction::kRejected : Direction::kUnknown;
  // An outer run over the limit rejects; one cut by the end of the line counts.
  const int32_t outer = __builtin_ctzll(~(afterCentre >> white));
  if (outer > limit) return Direction::kRejected;
  if (centre + white + outer >= n && !edge) return Direction::kUnknown;
  runs[0] = centre;
  runs[1] = white;
  runs[2] = outer;
  return Direction::kDecided;
}

// Pixels of one column, from `cell` on, `step` words apart: bit j of the
// result is the j-th, for j < n <= kGatheredRows. Each pixel is masked in its
// word and moved up by j, the whole line down by the column's bit at the end;
// the usual n, all the rows, without a branch per pixel.
uint64_t gatherColumn(const int32_t* cell, int64_t step, int32_t shift, int32_t n) {
  const uint64_t mask = uint64_t{1} << shift;
  uint64_t line = 0;
  int64_t offset = 0;
  if (n == kGatheredRows) {
    for (int32_t j = 0; j < kGatheredRows; ++j, offset += step) {
      line |= (static_cast<uint32_t>(cell[offset]) & mask) << j;
    }
  } else {
    for (int32_t j = 0; j < n; ++j, offset += step) {
      line |= (static_cast<uint32_t>(cell[offset]) & mask) << j;
    }
  }
  return line >> shift;
}

}  // namespace

bool crossCheckColumn(const int32_t* bits, int32_t width, int32_t height, int32_t column,
                      int32_t startRow, int32_t maxRun, CrossCheck* walk) {
  if (column < 0 || column >= width || startRow < 0 || startRow >= height) return false;
  const ColumnLine line = {bits + (column >> 5), matrixRowWords(width), column & 31};
  return walkLine(line, height, startRow, maxRun, walk);
}

bool crossCheckColumnGathered(const int32_t* bits, int32_t width, int32_t height, int32_t column,
                              int32_t startRow, int32_t maxRun, CrossCheck* walk) {
  if (column < 0 || column >= width || startRow < 0 || startRow >= height) return false;
  // Runs as long as the limits allow would mostly leave the gathered rows.
  if (maxRun > kGatheredRows / 2) {
    return crossCheckColumn(bits, width, height, column, startRow, maxRun, walk);
  }
  const int64_t rowWords = matrixRowWords(width);
  const int32_t* cell = bits + startRow * rowWords + (column >> 5);
  const int32_t shift = column & 31;
  // Backward from the start row itself; white and outer runs up to maxRun.
  const int32_t above = startRow + 1 < kGatheredRows ? startRow + 1 : kGatheredRows;
  // Forward from the row after it; white and outer runs up to maxRun - 1.
  const int32_t rest = height - 1 - startRow;
  const int32_t below = rest < kGatheredRows ? rest : kGatheredRows;
  int32_t back[3] = {}, forward[3] = {};
  const Direction up = gatheredRuns(gatherColumn(cell, -rowWords, shift, above), above,
                                    above == startRow + 1, maxRun, back);
  if (up == Direction::kRejected) return false;
  const Direction down = gatheredRuns(gatherColumn(cell + rowWords, rowWords, shift, below), below,
                                      below == rest, maxRun - 1, forward);
  if (down == Direction::kRejected) return false;
  if (up == Direction::kUnknown || down == Direction::kUnknown) {
    return crossCheckColumn(bits, width, height, column, startRow, maxRun, walk);
  }
  walk->counts[0] = back[2];
  walk->counts[1] = back[1];
  walk->counts[2] = back[0] + forward[0];
  walk->counts[3] = forward[1];
  walk->counts[4] = forward[2];
  walk->end = startRow + 1 + forward[0] + forward[1] + forward[2];
  return true;
}

bool crossCheckRow(const int32_t* bits, int32_t width, int32_t height, int32_t row,
                   int32_t startColumn, int32_t maxRun, CrossCheck* walk) {
  if (row < 0 || row >= height || startColumn < 0 || startColumn >= width) return false;
  const RowLine line = {matrixRow(bits, width, row)};
  return walkLine(line, width, startColumn, maxRun, walk);
}

float crossCheckCentre(const CrossCheck& walk) {
  // end - k[4] - k[3] is the position just past the centre run.
  const int32_t* k = walk.counts;
  return static_cast<float>(walk.end - k[4] - k[3]) + static_cast<float>(k[2]) * -0.5f;
}

}  // namespace kelbar
