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

}  // namespace

bool crossCheckColumn(const int32_t* bits, int32_t width, int32_t height, int32_t column,
                      int32_t startRow, int32_t maxRun, CrossCheck* walk) {
  if (column < 0 || column >= width || startRow < 0 || startRow >= height) return false;
  const ColumnLine line = {bits + (column >> 5), matrixRowWords(width), column & 31};
  return walkLine(line, height, startRow, maxRun, walk);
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
