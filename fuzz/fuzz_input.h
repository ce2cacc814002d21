#pragma once
// Reads one fuzz input as a call of an export: a flags byte, the scalar
// arguments, the array lengths, then the array contents. Scalars and lengths
// take one byte when small and more when the input asks for it, so that small
// values (the usual sizes) and any 32-bit value (negative, huge) are all near.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelbar::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // A tag byte below 0xE0 stands for the value tag - 16 (-16 .. 207); 0xE0 .. 0xEF
  // is followed by an unsigned 16-bit value, 0xF0 and above by any 32-bit value,
  // least significant byte first.
  int32_t scalar() {
    const uint8_t tag = byte();
    if (tag < 0xE0) return static_cast<int32_t>(tag) - 16;
    const int bytes = tag < 0xF0 ? 2 : 4;
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v |= static_cast<uint32_t>(byte()) << (8 * k);
    return static_cast<int32_t>(v);
  }

  // An array length: a scalar folded into 0 .. kMaxLength.
  size_t length() {
    const int64_t v = scalar();
    return static_cast<size_t>((v < 0 ? -v : v) % (kMaxLength + 1));
  }

  // n elements from the rest of the input; zeros once it runs out.
  template <typename T>
  std::vector<T> elements(size_t n) {
    std::vector<T> v(n);
    const size_t want = n * sizeof(T);
    const size_t have = pos_ < size_ ? size_ - pos_ : 0;
    const size_t take = want < have ? want : have;
    if (take) std::memcpy(v.data(), data_ + pos_, take);
    pos_ += take;
    return v;
  }

  static constexpr int64_t kMaxLength = 1 << 16;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace kelbar::fuzzing
