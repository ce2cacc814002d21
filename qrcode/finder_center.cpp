/*
 * Turns five row-scan runs into a recorded centre: the runs give a column estimate, a walk along
 * that column gives the row, and a walk along that row gives the final column. Each walk must also
 * come close to the row-scan total and pass the ratio test before its centre is used. The table is
 * written only after the last test, so a rejection leaves it untouched. Both public confirm
 * functions share this body and differ only in the column walk.
 */
#include "qrcode/finder_center.h"

#include <cmath>

#include "qrcode/cross_check.h"

namespace kelbar {
namespace {

// Truncates toward zero; false when the result would be negative or beyond 32 bits.
bool truncateToIndex(float v, int32_t* index) {
  // Written as a negated range so that NaN fails too. Values between -1 and 0 pass and become
  // index 0.
  if (!(v > -1.0f && v < 2147483648.0f)) return false;
  *index = static_cast<int32_t>(v);
  return true;
}

// Within 40 % (vertical) or 20 % (horizontal) of the row-scan length, strictly.
bool totalWithin(const CrossCheck& walk, int64_t patternTotal, int64_t limitTimes5) {
  const int64_t difference = runTotal(walk.counts) - patternTotal;
  // Scaling by 5 keeps the test in integers: for a total of 70, the vertical limit of 140 lets a
  // difference of 27 pass and rejects 28.
  return 5 * (difference < 0 ? -difference : difference) < limitTimes5;
}

// The position window is the new module size, the size tolerance the entry's own or one pixel: an
// entry of size 3 accepts 6 but not 6.5.
bool sameCenter(const CenterCandidate& e, float cx, float cy, float size) {
  if (!(std::fabs(cx - e.x) <= size && std::fabs(cy - e.y) <= size)) return false;
  const float d = std::fabs(size - e.moduleSize);
  return d <= e.moduleSize || d <= 1.0f;
}

using ColumnWalk = bool (*)(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                            CrossCheck*);

template <ColumnWalk kWalkColumn>
bool confirmWith(const int32_t* bits, int32_t width, int32_t height, const int32_t runs[5],
                 int32_t patternEnd, int32_t y, CandidateTable* candidates) {
  const int32_t maxRun = runs[2];
  const int64_t patternTotal = runTotal(runs);
  if (y < 0) return false;

  // Steps back over the last two runs, then half the centre run: runs 10, 10, 30, 10, 10 ending at
  // 170 give 150 - 15 = 135.
  const float cx0 = static_cast<float>(static_cast<int64_t>(patternEnd) - runs[4] - runs[3]) +
                    static_cast<float>(runs[2]) * -0.5f;
  int32_t column;
  if (!truncateToIndex(cx0, &column)) return false;

  CrossCheck vertical;
  if (!kWalkColumn(bits, width, height, column, y, maxRun, &vertical)) return false;
  if (!totalWithin(vertical, patternTotal, 2 * patternTotal)) return false;
  if (!proportionsMatch(vertical.counts)) return false;
  const float cy = crossCheckCentre(vertical);
  int32_t row;
  if (!truncateToIndex(cy, &row)) return false;

  // The row walk starts from the first column estimate, not a refined one.
  CrossCheck horizontal;
  if (!crossCheckRow(bits, width, height, row, column, maxRun, &horizontal)) return false;
  if (!totalWithin(horizontal, patternTotal, patternTotal)) return false;
  if (!proportionsMatch(horizontal.counts)) return false;
  const float cx = crossCheckCentre(horizontal);
  const float size = static_cast<float>(patternTotal) / 7.0f;

  // The first entry for the same pattern gains a confirmation; its position
  // and size stay as created.
  for (int32_t i = 0; i < candidates->entryCount; ++i) {
    CenterCandidate& e = candidates->entries[i];
    if (sameCenter(e, cx, cy, size)) {
      e.confirmations += 1.0f;
      return true;
    }
  }
  // A full table drops the new centre but still reports it as confirmed.
  if (candidates->entryCount >= CandidateTable::kCapacity) return true;
  candidates->entries[candidates->entryCount] = {cx, cy, size, 1.0f};
  candidates->entryCount += 1;
  return true;
}

}  // namespace

bool confirmCenter(const int32_t* bits, int32_t width, int32_t height, const int32_t runs[5],
                   int32_t patternEnd, int32_t y, CandidateTable* candidates) {
  return confirmWith<crossCheckColumn>(bits, width, height, runs, patternEnd, y, candidates);
}

bool confirmCenterGathered(const int32_t* bits, int32_t width, int32_t height,
                           const int32_t runs[5], int32_t patternEnd, int32_t y,
                           CandidateTable* candidates) {
  return confirmWith<crossCheckColumnGathered>(bits, width, height, runs, patternEnd, y,
                                               candidates);
}

// Equal counts compare as 0, and qsort leaves the order of such entries unspecified.
int compareByCountDescending(const void* a, const void* b) {
  const float ca = static_cast<const CenterCandidate*>(a)->confirmations;
  const float cb = static_cast<const CenterCandidate*>(b)->confirmations;
  if (ca > cb) return -1;
  if (ca < cb) return 1;
  return 0;
}

}  // namespace kelbar
