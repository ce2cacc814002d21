#include "qrcode/ratio_screen.h"

#include "qrcode/finder_proportions.h"

namespace kelbar {

uint64_t screenWindowsScalar(const int32_t* starts, int32_t count) {
  uint64_t mayMatch = 0;
  for (int32_t b = 0; b < count; ++b) {
    const int32_t* s = starts + 2 * b;
    const int32_t runs[5] = {s[1] - s[0], s[2] - s[1], s[3] - s[2], s[4] - s[3], s[5] - s[4]};
    mayMatch |= uint64_t{ratioMayMatch(runs)} << b;
  }
  return mayMatch;
}

uint64_t screenWindows(const int32_t* starts, int32_t count) {
  return screenWindowsScalar(starts, count);
}

}  // namespace kelbar
