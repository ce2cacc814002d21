/*
 * Keeps the checks on an output to at most 3072 positions, however long it is.
 */
#include "limit_cases.h"

namespace kelbar::testing {

std::vector<int64_t> probes(int64_t n) {
  constexpr int64_t kEach = 1024;
  std::vector<int64_t> out;
  if (n <= 3 * kEach) {
    for (int64_t i = 0; i < n; ++i) out.push_back(i);
    return out;
  }
  for (int64_t i = 0; i < kEach; ++i) out.push_back(i);
  // Positions can repeat when n is barely past 3072: n = 3073 gives 1024 for every k.
  for (int64_t k = 1; k <= kEach; ++k) out.push_back(kEach + k * (n - 3 * kEach) / (kEach + 1));
  for (int64_t i = n - kEach; i < n; ++i) out.push_back(i);
  return out;
}

}  // namespace kelbar::testing
