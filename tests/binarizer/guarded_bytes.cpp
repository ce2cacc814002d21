/*
 * Maps whole pages for the data plus one inaccessible page, and aligns the buffer's end, not its
 * start, with the boundary.
 */
#include "guarded_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace kelbar {
namespace testing {

GuardedBytes::GuardedBytes(size_t size) : size_(size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t dataPages = (size + page - 1) / page;
  mappingSize_ = (dataPages + 1) * page;
  mapping_ =
      mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) std::abort();
  uint8_t* guard = static_cast<uint8_t*>(mapping_) + dataPages * page;
  if (mprotect(guard, page, PROT_NONE) != 0) std::abort();
  // With 4096-byte pages and size 5000 the guard begins at 8192, so the data starts at 3192.
  data_ = guard - size;
}

GuardedBytes::~GuardedBytes() { munmap(mapping_, mappingSize_); }

}  // namespace testing
}  // namespace kelbar
