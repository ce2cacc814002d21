#include "fenced_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELBAR_LIMITS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELBAR_LIMITS_ASAN 1
#endif
#ifdef KELBAR_LIMITS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kelbar::testing {
namespace {

int64_t pageSize() { return sysconf(_SC_PAGESIZE); }

// Far beyond any small overrun. Wider guards would cost little natively, but
// qemu-user keeps state for every page reserved, and this size stays cheap there.
int64_t guardBytes() { return int64_t{1} << 26; }

int64_t pagesFor(int64_t bytes) { return (bytes + pageSize() - 1) / pageSize(); }

uint8_t standardContent(int64_t q) {
  if ((q / pageSize()) % 3 == 2) return static_cast<uint8_t>(16 + ((q >> 5) & 127));
  uint64_t h = static_cast<uint64_t>(q) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  return static_cast<uint8_t>(1 + (h >> 32) % 255);
}

void fail(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

Pattern::Pattern(int64_t pages, Content content) : pages_(pages) {
  fd_ = memfd_create("kelbar-limits-pattern", MFD_CLOEXEC);
  if (fd_ < 0) fail("memfd_create");
  const int64_t bytes = pages * pageSize();
  if (ftruncate(fd_, bytes) != 0) fail("ftruncate");
  void* p = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) fail("mmap of the pattern");
  uint8_t* period = static_cast<uint8_t*>(p);
  for (int64_t q = 0; q < bytes; ++q) period[q] = content(q);
  munmap(p, static_cast<size_t>(bytes));
}

Pattern::~Pattern() {
  if (fd_ >= 0) close(fd_);
}

int64_t Pattern::bytes() const { return pages_ * pageSize(); }

const Pattern& Pattern::standard() {
  static const Pattern pattern(255, standardContent);
  return pattern;
}

int64_t FencedArray::footprint(int64_t length, size_t elementSize) {
  return 2 * guardBytes() + pagesFor(length * static_cast<int64_t>(elementSize)) * pageSize();
}

// A 32-bit process has 3 to 4 GB; its libraries, heap and stacks leave one
// stretch of 2.5 GB free, enough for one array of 2^31 - 1 bytes and small ones.
bool FencedArray::fitsAddressSpace(int64_t bytes) {
  return sizeof(void*) >= 8 || bytes <= (int64_t{5} << 29);
}

FencedArray::FencedArray(int64_t length, size_t elementSize, Fill fill, const Pattern& pattern)
    : length_(length), elementSize_(elementSize), fill_(fill), pattern_(pattern) {
  const int64_t bytes = length * static_cast<int64_t>(elementSize);
  const int64_t total = footprint(length, elementSize);
  if (static_cast<uint64_t>(total) > SIZE_MAX) return;
  void* p = mmap(nullptr, static_cast<size_t>(total), PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;
  reservation_ = static_cast<uint8_t*>(p);
  reservationBytes_ = static_cast<size_t>(total);
  base_ = reservation_ + guardBytes() + pagesFor(bytes) * pageSize() - bytes;
}

FencedArray::~FencedArray() {
  if (reservation_ == nullptr) return;
#ifdef KELBAR_LIMITS_ASAN
  for (int64_t page : edgePages_) {
    ASAN_UNPOISON_MEMORY_REGION(reservation_ + page * pageSize(), pageSize());
  }
#endif
  munmap(reservation_, reservationBytes_);
}

void FencedArray::open(int64_t first, int64_t end) {
  if (!reserved() || first >= end) return;
  const int64_t element = static_cast<int64_t>(elementSize_);
  const int64_t start = (base_ - reservation_) + first * element;
  const int64_t stop = (base_ - reservation_) + end * element;
  const int64_t firstPage = start / pageSize();
  const int64_t endPage = (stop + pageSize() - 1) / pageSize();
  // Map only the gaps between pages already open.
  std::vector<std::pair<int64_t, int64_t>> fresh;
  int64_t page = firstPage;
  for (const auto& [openFirst, openEnd] : openPages_) {
    if (openEnd <= page) continue;
    if (openFirst >= endPage) break;
    if (openFirst > page) fresh.push_back({page, openFirst});
    page = std::max(page, openEnd);
  }
  if (page < endPage) fresh.push_back({page, endPage});
  for (const auto& [from, to] : fresh) mapPages(from, to);

  openPages_.push_back({firstPage, endPage});
  std::sort(openPages_.begin(), openPages_.end());
  std::vector<std::pair<int64_t, int64_t>> merged;
  for (const auto& range : openPages_) {
    if (!merged.empty() && range.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  openPages_ = std::move(merged);
  fenceWindowEdges(start, stop, fresh);
}

void FencedArray::mapPages(int64_t firstPage, int64_t endPage) {
  const int64_t size = pageSize();
  if (fill_ == Fill::kZeroed) {
    void* p = mmap(reservation_ + firstPage * size,
                   static_cast<size_t>((endPage - firstPage) * size), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) fail("mmap of a zeroed window");
    return;
  }
  // Page k of the reservation shows page k mod period of the pattern; read only,
  // since a write would show through every other mapping of the same page.
  for (int64_t page = firstPage; page < endPage;) {
    const int64_t inPeriod = page % pattern_.pages();
    const int64_t count = std::min(endPage - page, pattern_.pages() - inPeriod);
    void* p = mmap(reservation_ + page * size, static_cast<size_t>(count * size), PROT_READ,
                   MAP_SHARED | MAP_FIXED, pattern_.fd(), static_cast<off_t>(inPeriod * size));
    if (p == MAP_FAILED) fail("mmap of a patterned window");
    page += count;
  }
}

// Under AddressSanitizer, a page that holds the first or last byte of a window
// is poisoned except for the bytes of windows; every other open page lies
// wholly inside a window. `fresh` are the pages this window mapped.
void FencedArray::fenceWindowEdges(int64_t start, int64_t stop,
                                   const std::vector<std::pair<int64_t, int64_t>>& fresh) {
#ifdef KELBAR_LIMITS_ASAN
  const int64_t size = pageSize();
  const auto isFresh = [&fresh](int64_t page) {
    for (const auto& [from, to] : fresh) {
      if (page >= from && page < to) return true;
    }
    return false;
  };
  const auto unpoisonWindowPart = [&](int64_t page) {
    const int64_t from = std::max(start, page * size);
    const int64_t to = std::min(stop, (page + 1) * size);
    ASAN_UNPOISON_MEMORY_REGION(reservation_ + from, static_cast<size_t>(to - from));
  };
  // Edges of older windows that this one covers.
  for (int64_t page : edgePages_) {
    if (page * size < stop && (page + 1) * size > start) unpoisonWindowPart(page);
  }
  for (int64_t page : {start / size, (stop - 1) / size}) {
    const bool known = std::find(edgePages_.begin(), edgePages_.end(), page) != edgePages_.end();
    if (known || !isFresh(page)) continue;  // an older edge, or inside an older window
    ASAN_POISON_MEMORY_REGION(reservation_ + page * size, static_cast<size_t>(size));
    unpoisonWindowPart(page);
    edgePages_.push_back(page);
  }
#else
  (void)start;
  (void)stop;
  (void)fresh;
#endif
}

}  // namespace kelbar::testing
