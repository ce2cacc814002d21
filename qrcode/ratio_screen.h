#pragma once
// The integer screen of the ratio test over many windows of five runs at once,
// each window given by the starts of its five runs and of the run after it.
#include <cstdint>

namespace kelbar {

// The most windows one call screens: one bit each in the result.
constexpr int32_t kScreenBatch = 64;

// Bit b of the result is ratioMayMatch of the runs starts[2b + 1] - starts[2b],
// ..., starts[2b + 5] - starts[2b + 4]: windows two runs apart, as the row scan
// tests them. Reads starts[0 .. 2 count + 3]; 1 <= count <= kScreenBatch, and
// the starts increase.
uint64_t screenWindows(const int32_t* starts, int32_t count);

// The same, window by window: the definition.
uint64_t screenWindowsScalar(const int32_t* starts, int32_t count);

}  // namespace kelbar
