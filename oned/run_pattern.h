#pragma once
// Run-length measurement along a BitRow and scoring of runs against a width pattern.
#include <cstdint>

namespace kelbar {

// The score patternMatchVariance gives when the runs do not fit at all.
constexpr int32_t kNoMatch = INT32_MAX;

// Measures runCount consecutive runs from firstPixel (reading pixels below
// rowEnd only) into counters; true when all runs were measured. runCount < 1,
// firstPixel < 0 and firstPixel >= rowEnd give false and write nothing.
// Measures whole runs at a time where the instruction set allows.
bool recordPattern(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                   int32_t runCount);

// The same measurement pixel by pixel: the definition recordPattern is held to.
bool recordPatternScalar(const uint8_t* row, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                         int32_t runCount);

// Scores counters[0 .. runCount - 1] against pattern widths in modules:
// 0 for a perfect fit, kNoMatch when the runs do not fit. runCount < 1 and
// widths summing to 0 or less give kNoMatch; any values are safe (see the
// bounds in run_pattern.cpp).
int32_t patternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                             int32_t maxBarVariance);

// Patterns of up to this many runs, every guard and digit, compare their runs
// of one colour pair by pair.
constexpr int32_t kPairwiseRuns = 10;

// patternMatchVariance comparing every pair, on a small stack: for the row
// decoder's guards and digits (its cost grows with the square of runCount).
int32_t shortPatternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                                  int32_t maxBarVariance);

struct SameColourWork;

// patternMatchVariance for long patterns, with the cost of its same-colour test
// counted into *work when given.
int32_t longPatternMatchVariance(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                                 int32_t maxBarVariance, SameColourWork* work);

}  // namespace kelbar
