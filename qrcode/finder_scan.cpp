#include "qrcode/finder_scan.h"

#include <cmath>

namespace kelbar {
namespace {

bool isConfirmed(const CenterCandidate& c) { return c.confirmations >= 2.0f; }

// The first two confirmed entries in table order, or false when there are fewer.
bool firstTwoConfirmed(const CandidateTable& table, const CenterCandidate** first,
                       const CenterCandidate** second) {
  const CenterCandidate* found[2];
  int32_t count = 0;
  for (int32_t i = 0; i < table.entryCount && count < 2; ++i) {
    if (isConfirmed(table.entries[i])) found[count++] = &table.entries[i];
  }
  if (count < 2) return false;
  *first = found[0];
  *second = found[1];
  return true;
}

// The one-time row jump: half of how much further apart two confirmed centres
// lie across than down, the difference taken in double precision.
int64_t rowJump(const CenterCandidate& f, const CenterCandidate& s) {
  const double d =
      static_cast<double>(std::fabs(f.x - s.x)) - static_cast<double>(std::fabs(f.y - s.y));
  return static_cast<int64_t>(d) >> 1;
}

}  // namespace

bool confirmedCentersConsistent(const CandidateTable& table) {
  const int32_t n = table.entryCount;
  if (n <= 0) return false;
  int32_t confirmed = 0;
  float total = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    if (isConfirmed(table.entries[i])) {
      ++confirmed;
      total += table.entries[i].moduleSize;
    }
  }
  if (confirmed <= 2) return false;
  const float average = total / static_cast<float>(n);
  float deviation = 0.0f;
  for (int32_t i = 0; i < n; ++i) deviation += std::fabs(table.entries[i].moduleSize - average);
  return deviation <= total * 0.05f;
}

int32_t afterInRowConfirmation(FinderScan* scan, const int32_t runs[5], int32_t x) {
  scan->rowStep = 2;
  if (scan->skipDecided) {
    scan->searchDone = confirmedCentersConsistent(scan->candidates);
    return x + 1;
  }
  const CenterCandidate* first;
  const CenterCandidate* second;
  if (!firstTwoConfirmed(scan->candidates, &first, &second)) return x + 1;
  scan->skipDecided = true;
  const int64_t jump = rowJump(*first, *second);
  if (jump <= runs[2]) return x + 1;
  // Abandon the row; with the row step of 2 the next row is y + jump - runs[2].
  scan->y += jump - runs[2] - 2;
  return scan->width;
}

void testRowEnd(FinderScan* scan, const int32_t runs[5]) {
  // A pattern whose last run reaches the right edge ends at the width.
  const int32_t y = static_cast<int32_t>(scan->y);
  if (proportionsMatch(runs) && confirmCenter(scan->bits, scan->width, scan->height, runs,
                                              scan->width, y, &scan->candidates)) {
    scan->rowStep = runs[0];
    if (scan->skipDecided) scan->searchDone = confirmedCentersConsistent(scan->candidates);
  }
}

}  // namespace kelbar
