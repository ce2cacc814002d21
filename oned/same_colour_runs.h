#pragma once
// The same-colour test of the pattern score for patterns of any length: runs of
// one colour and one pattern width must agree to within a threshold.
#include <cstdint>

namespace kelbar {

// Colours and widths one pass over the pattern settles.
constexpr int32_t kSameColourPassGroups = 256;

// What a call of sameColourRunsAgree cost, for tests that bound it.
struct SameColourWork {
  int64_t passes = 0;    // passes over the pattern
  int64_t admitted = 0;  // colours and widths taken into a pass's table
};

// Whether no two runs of the same colour (positions of one parity) and the same
// pattern width differ by pairThreshold or more, in 1/256 of a pixel. Widths
// must lie within +-2^29 (the score admits +-2^23). With a fixed stack, no
// allocation and arrays it may only read, it settles up to
// kSameColourPassGroups colours and widths per pass over the runs, taking few
// more than twice that many into the pass whatever their order: n runs of d
// colours and widths cost about n * (d / 256 + 1) steps. Counts its work into
// *work when given.
bool sameColourRunsAgree(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                         int64_t pairThreshold, SameColourWork* work = nullptr);

}  // namespace kelbar
