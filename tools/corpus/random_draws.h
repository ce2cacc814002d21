#pragma once
// The corpus's random draws, each from the frame's own generator.
#include <cstdint>
#include <random>

namespace kelbar::tools {

inline float uniform(std::mt19937& r, float low, float high) {
  return std::uniform_real_distribution<float>(low, high)(r);
}
inline int32_t uniformInt(std::mt19937& r, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(r);
}
inline bool chance(std::mt19937& r, float p) { return uniform(r, 0, 1) < p; }

}  // namespace kelbar::tools
