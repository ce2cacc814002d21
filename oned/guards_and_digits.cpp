/*
 * Binds the shared row templates to a run reader and a scoring: the plain entry points pair
 * TargetRuns with the shortcuts, the Scalar ones PixelRuns with full scoring.
 */
#include "oned/guards_and_digits.h"

#include "oned/row_decoding.h"
#include "oned/target_runs.h"

namespace kelbar {

// A fourth run cut short by rowEnd still counts; a row ending sooner gives -1 and leaves range
// untouched.
int32_t matchDigit(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, int32_t patternCount,
                   int32_t* range) {
  TargetRuns runs{row};
  return matchDigitOver<Scoring::kShortcuts>(runs, rowEnd, firstPixel, patternCount, range);
}

int32_t matchDigitScalar(const uint8_t* row, int32_t rowEnd, int32_t firstPixel,
                         int32_t patternCount, int32_t* range) {
  PixelRuns runs{row};
  return matchDigitOver<Scoring::kDefinition>(runs, rowEnd, firstPixel, patternCount, range);
}

// A guard touching rowEnd is not found, because a window is scored only once the pixel after it
// exists.
bool locateGuard(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                 const int32_t* pattern, int32_t patternLength, int32_t* range) {
  TargetRuns runs{row};
  return locateGuardOver<Scoring::kShortcuts>(runs, rowEnd, firstPixel, whiteFirst, pattern,
                                              patternLength, range);
}

bool locateGuardScalar(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                       const int32_t* pattern, int32_t patternLength, int32_t* range) {
  PixelRuns runs{row};
  return locateGuardOver<Scoring::kDefinition>(runs, rowEnd, firstPixel, whiteFirst, pattern,
                                               patternLength, range);
}

}  // namespace kelbar
