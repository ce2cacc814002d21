#pragma once
// Matching single UPC/EAN digits and searching for guards along a BitRow.
#include <cstdint>

namespace kelbar {

// Measures the four runs from firstPixel and returns the index of the digit
// pattern of upcEanPatternTable they fit best among the first patternCount
// (10: set A; 20: set A, then set B; larger counts act as 20), or -1. On
// success range = [firstPixel, first pixel after the fourth run).
int32_t matchDigit(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, int32_t patternCount,
                   int32_t* range);
int32_t matchDigitScalar(const uint8_t* row, int32_t rowEnd, int32_t firstPixel,
                         int32_t patternCount, int32_t* range);

// Searches from firstPixel for the first patternLength runs (2 .. 10, others
// find nothing) that fit pattern, the first of them white when whiteFirst. On
// success range = [first pixel of the guard, first pixel after it).
bool locateGuard(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                 const int32_t* pattern, int32_t patternLength, int32_t* range);
bool locateGuardScalar(const uint8_t* row, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                       const int32_t* pattern, int32_t patternLength, int32_t* range);

// The public workers measure whole runs at a time where the instruction set
// allows and take the exact shortcuts; the ...Scalar ones go pixel by pixel and
// are the definition.

}  // namespace kelbar
