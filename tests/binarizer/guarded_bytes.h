#pragma once
// A byte buffer that ends where an inaccessible page begins, so that a read
// or write past its end faults even where no sanitizer runs (under qemu-user,
// in a release build). Reads before its start are left to AddressSanitizer.
#include <cstddef>
#include <cstdint>

namespace kelbar {
namespace testing {

class GuardedBytes {
 public:
  explicit GuardedBytes(size_t size);
  ~GuardedBytes();
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void* mapping_ = nullptr;
  size_t mappingSize_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace testing
}  // namespace kelbar
