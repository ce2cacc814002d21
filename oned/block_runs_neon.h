#pragma once
// A run reader (see oned/pixel_runs.h) that measures runs along a BitRow 16
// bytes at a time with NEON.
#include <arm_neon.h>

#include <cstdint>

#include "oned/pixel_runs.h"

namespace kelbar {

// Four bits per byte of the 16 at p, in byte order, all set where the byte is
// white (0): the narrowing shift packs the 128-bit comparison into 64 bits.
inline uint64_t whiteNibblesNeon(const uint8_t* p) {
  const uint8x16_t white = vceqq_u8(vld1q_u8(p), vdupq_n_u8(0));
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(white), 4)), 0);
}

struct NeonBlockRuns {
  const uint8_t* row;

  bool black(int32_t x) const { return row[x] != 0; }

  // Loads only whole blocks of 16 bytes that end at or before end; the rest
  // goes pixel by pixel.
  int32_t runEnd(int32_t x, int32_t end) const {
    const bool colour = row[x] != 0;
    // White bytes end a black run, the others a white one.
    const uint64_t flip = colour ? 0 : ~uint64_t{0};
    int32_t p = x + 1;
    while (end - p >= 16) {
      const uint64_t differs = whiteNibblesNeon(row + p) ^ flip;
      if (differs != 0) return p + (__builtin_ctzll(differs) >> 2);
      p += 16;
    }
    while (p < end && (row[p] != 0) == colour) ++p;
    return p;
  }

  EndWalk<NeonBlockRuns> walk(int32_t x, int32_t end) const { return {*this, x, end}; }
};

}  // namespace kelbar
