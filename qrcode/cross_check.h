#pragma once
// The cross-check walk: the five runs of a finder pattern measured outwards
// from a start pixel along one column or one row of a PackedBitMatrix.
#include <cstdint>

namespace kelbar {

struct CrossCheck {
  int32_t counts[5];  // outer black, white, centre, white, outer black
  int32_t end;        // the first position after the last outer black run
};

// Walks column `column` from row `startRow`. The white and outer black runs may
// be up to maxRun pixels long above the start and up to maxRun - 1 below it.
// False rejects: a limit was exceeded, the centre or a white run reaches the
// edge of the matrix, or the start lies outside it.
bool crossCheckColumn(const int32_t* bits, int32_t width, int32_t height, int32_t column,
                      int32_t startRow, int32_t maxRun, CrossCheck* walk);

// The same walk as crossCheckColumn, with the same result: from the column's
// pixels of up to kGatheredRows rows each way, read into one word each, where
// the walk stays within them; walked pixel by pixel where it does not, and
// where maxRun lets the runs reach past half of them.
constexpr int32_t kGatheredRows = 16;
bool crossCheckColumnGathered(const int32_t* bits, int32_t width, int32_t height, int32_t column,
                              int32_t startRow, int32_t maxRun, CrossCheck* walk);

// The same walk along row `row` from column `startColumn`; left takes the
// limits of above, right those of below.
bool crossCheckRow(const int32_t* bits, int32_t width, int32_t height, int32_t row,
                   int32_t startColumn, int32_t maxRun, CrossCheck* walk);

// The middle of the walk's centre run, in continuous coordinates.
float crossCheckCentre(const CrossCheck& walk);

}  // namespace kelbar
