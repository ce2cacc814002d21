#pragma once
// The state of one finder search, and what a row scan does once the cross-check
// confirms a pattern: shared by both forms of the row scan, so that they step
// through the same rows.
#include <cstdint>

#include "qrcode/finder_center.h"

namespace kelbar {

// The state of one search; nothing of it survives the call.
struct FinderScan {
  const int32_t* bits;
  int32_t width;
  int32_t height;
  CandidateTable candidates;
  int64_t y;  // 64-bit, so that stepping past the last row cannot overflow
  int32_t rowStep;
  bool skipDecided;  // the one-time row jump has been evaluated
  bool searchDone;
};

// The early stop: at least three confirmed centres whose module sizes agree
// within 5 % of their sum. The average is taken over all entries.
bool confirmedCentersConsistent(const CandidateTable& table);

// A confirmation inside row scan->y of the pattern `runs`, whose white run
// behind it starts at column x: sets the row step, then evaluates the early
// stop or, once, the row jump. Returns the column at which scanning resumes:
// x + 1, or the width when the row is abandoned for the jump.
int32_t afterInRowConfirmation(FinderScan* scan, const int32_t runs[5], int32_t x);

// The end-of-row test of the five runs as they stand, the last of them
// reaching the right edge.
void testRowEnd(FinderScan* scan, const int32_t runs[5]);

}  // namespace kelbar
