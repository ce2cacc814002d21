#pragma once
// The row reader of the public row-decoding workers: runs measured 16 bytes at a
// time with SSE2 or NEON, pixel by pixel elsewhere, with the exact shortcuts. A
// type of its own on every target, so that the decoder's two instantiations
// exist side by side.
#include "common/simd.h"
#include "oned/bit_row_pixel_runs.h"

#if defined(KELBAR_SIMD_SSE2)
#include "oned/bit_row_runs_sse2.h"
namespace kelbar {
struct BitRowFastRuns : BitRowSse2Runs {
  static constexpr bool kExactShortcuts = true;
};
}  // namespace kelbar
#elif defined(KELBAR_SIMD_NEON)
#include "oned/bit_row_runs_neon.h"
namespace kelbar {
struct BitRowFastRuns : BitRowNeonRuns {
  static constexpr bool kExactShortcuts = true;
};
}  // namespace kelbar
#else
namespace kelbar {
struct BitRowFastRuns : BitRowPixelRuns {
  static constexpr bool kExactShortcuts = true;
};
}  // namespace kelbar
#endif
