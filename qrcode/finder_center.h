#pragma once
// Verification of finder-pattern centre candidates and the table that collects them.
//
// A finder pattern crossed through its centre gives five runs, black, white,
// black, white, black, in the ratio 1 : 1 : 3 : 1 : 1. The row scan measures
// such runs; the functions here test the ratio, cross-check a candidate along
// its column and its row, and record confirmed centres.
#include <cstdint>

#include "qrcode/finder_proportions.h"

namespace kelbar {

// One confirmed centre. The field order is part of the result layout: the
// scan copies records field by field into its 12-float output.
struct CenterCandidate {
  float x;              // column of the centre; pixel k covers [k, k + 1)
  float y;              // row of the centre, same coordinates
  float moduleSize;     // total of the five row runs that created the entry, / 7
  float confirmations;  // 1.0 when created, + 1.0 per merge
};

// The centres of one search, in the order of their creation.
struct CandidateTable {
  static constexpr int32_t kCapacity = 20;
  CenterCandidate entries[kCapacity];
  int32_t entryCount;
};

// Cross-checks the row-scan runs (ending before column patternEnd in row y)
// along the column and then the row through the centre, and records the centre
// in the table, merging it with an entry for the same pattern. True when
// confirmed, also when a full table drops a new centre; false leaves the table
// unchanged.
bool confirmCenter(const int32_t* bits, int32_t width, int32_t height, const int32_t runs[5],
                   int32_t patternEnd, int32_t y, CandidateTable* candidates);

// The same, with the column walk taken from the column's pixels gathered a
// word at a time (crossCheckColumnGathered): the fast scan's form.
bool confirmCenterGathered(const int32_t* bits, int32_t width, int32_t height,
                           const int32_t runs[5], int32_t patternEnd, int32_t y,
                           CandidateTable* candidates);

// qsort comparison over two CenterCandidate records: most confirmations first.
int compareByCountDescending(const void* a, const void* b);

}  // namespace kelbar
