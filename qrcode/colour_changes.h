#pragma once
// The colour changes along one row of a PackedBitMatrix, a word at a time: the
// positions where a run starts, from which run lengths are differences.
#include <cstdint>

namespace kelbar {

// Bit i is set where pixel i of `word` differs from the pixel before it; the
// top bit of `previous` is that pixel for bit 0.
inline uint32_t colourChanges(uint32_t word, uint32_t previous) {
  return word ^ (word << 1 | previous >> 31);
}

// Writes base + i for every set bit i of `changes`, lowest first, and returns
// the end of what it wrote. With base = 32 w for word w and no bit at or past
// the width, every position fits in 32 bits.
inline int32_t* appendChangePositions(uint32_t changes, int32_t base, int32_t* out) {
  while (changes != 0) {
    *out++ = base + __builtin_ctz(changes);
    changes &= changes - 1;
  }
  return out;
}

}  // namespace kelbar
