/*
 * Reduces a batch of five-run windows to a bit mask of those worth the exact ratio test, using
 * SSE2 or NEON where configured and plain integers otherwise.
 */
#include "qrcode/ratio_screen.h"

#include "common/simd.h"
#include "qrcode/finder_proportions.h"

#if defined(KELBAR_SIMD_SSE2)
#include "qrcode/ratio_screen_sse2.h"
#elif defined(KELBAR_SIMD_NEON)
#include "qrcode/ratio_screen_neon.h"
#endif

namespace kelbar {

uint64_t screenWindowsScalar(const int32_t* starts, int32_t count) {
  uint64_t mayMatch = 0;
  for (int32_t b = 0; b < count; ++b) {
    const int32_t* s = starts + 2 * b;
    // Starts 0, 10, 20, 50, 60, 70 give runs 10, 10, 30, 10, 10, which pass: 70 * 30 = 2100 lies
    // between 1610 and 2590.
    const int32_t runs[5] = {s[1] - s[0], s[2] - s[1], s[3] - s[2], s[4] - s[3], s[5] - s[4]};
    mayMatch |= uint64_t{ratioMayMatch(runs)} << b;
  }
  return mayMatch;
}

#if defined(KELBAR_SIMD_NONE)
uint64_t screenWindows(const int32_t* starts, int32_t count) {
  return screenWindowsScalar(starts, count);
}
#else
// Four windows at a time; the last one to three window by window.
uint64_t screenWindows(const int32_t* starts, int32_t count) {
#if defined(KELBAR_SIMD_SSE2)
  using sse2::screenFourWindows;
#else
  using neon::screenFourWindows;
#endif
  uint64_t mayMatch = 0;
  int32_t b = 0;
  for (; b + 4 <= count; b += 4) {
    mayMatch |= uint64_t{screenFourWindows(starts + 2 * b)} << b;
  }
  // With count 64, b ends at 64, and a shift that wide would be undefined, hence the guard.
  if (b < count) mayMatch |= screenWindowsScalar(starts + 2 * b, count - b) << b;
  return mayMatch;
}
#endif

}  // namespace kelbar
