#pragma once
// Runs along a BitRow measured 16 bytes at a time with NEON.
#include <arm_neon.h>

#include <cstdint>

#include "oned/bit_row_pixel_runs.h"

namespace kelbar {

struct BitRowNeonRuns {
  // As BitRowPixelRuns::runEnd. Loads only whole blocks of 16 bytes that end
  // at or before end; the rest goes pixel by pixel.
  static int32_t runEnd(const uint8_t* row, int32_t x, int32_t end) {
    const bool black = row[x] != 0;
    // All ones for the bytes of a block that are white.
    const uint8x16_t flip = vdupq_n_u8(black ? 0x00 : 0xFF);
    int32_t p = x + 1;
    while (end - p >= 16) {
      const uint8x16_t white = vceqq_u8(vld1q_u8(row + p), vdupq_n_u8(0));
      const uint8x16_t differs = veorq_u8(white, flip);
      // Four bits per byte, in byte order: the narrowing shift packs the
      // 128-bit comparison into 64 bits.
      const uint64_t nibbles =
          vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(differs), 4)), 0);
      if (nibbles != 0) return p + (__builtin_ctzll(nibbles) >> 2);
      p += 16;
    }
    while (p < end && (row[p] != 0) == black) ++p;
    return p;
  }

  static void mirror(uint8_t* row, int32_t width) { mirrorInBlocks<BitRowNeonRuns>(row, width); }

  // Exchanges the 16 bytes at a and at b, each reversed.
  static void exchangeReversed(uint8_t* a, uint8_t* b) {
    const uint8x16_t bytesA = vld1q_u8(a);
    const uint8x16_t bytesB = vld1q_u8(b);
    vst1q_u8(a, reversed(bytesB));
    vst1q_u8(b, reversed(bytesA));
  }

 private:
  // The 16 bytes in reverse order: each half reversed, then the halves exchanged.
  static uint8x16_t reversed(uint8x16_t v) {
    const uint8x16_t halves = vrev64q_u8(v);
    return vcombine_u8(vget_high_u8(halves), vget_low_u8(halves));
  }
};

}  // namespace kelbar
