#pragma once
// A 64-bit FNV-1a digest of outputs, over a fixed byte order (integers and float
// bit patterns least significant byte first), so it does not depend on the ABI.
#include <cstdint>
#include <cstring>

namespace kelbar::golden {

class Digest {
 public:
  void byte(uint8_t b) {
    hash_ ^= b;
    hash_ *= 0x100000001b3ull;
  }
  void bytes(const uint8_t* p, int64_t n) {
    for (int64_t i = 0; i < n; ++i) byte(p[i]);
  }
  void word(uint32_t w) {
    for (int k = 0; k < 4; ++k) byte(static_cast<uint8_t>(w >> (8 * k)));
  }
  void ints(const int32_t* p, int64_t n) {
    for (int64_t i = 0; i < n; ++i) word(static_cast<uint32_t>(p[i]));
  }
  void floats(const float* p, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      uint32_t w;
      std::memcpy(&w, &p[i], sizeof w);
      word(w);
    }
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace kelbar::golden
