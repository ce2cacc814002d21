#pragma once
// Arrays as long as a Java array can be, up to 2^31 - 1 elements, fenced by
// inaccessible pages.
//
// Each array is one reservation of pages that fault on any touch: a guard of
// 64 MB, the array's own pages, and another such guard. Only the windows that
// a call may touch are made accessible, so untouched pages cost nothing and a
// touch anywhere else in the array or near it faults. The array ends on a page boundary,
// so its last byte touches the guard above; under AddressSanitizer the rest of
// the first and last page of every window is poisoned too, which fences each
// window's end to the byte and its start to within the 8-byte granule.
//
// A window is either zeroed (private pages, which cost memory once written) or
// patterned: the pages of one small shared file mapped again and again, so a
// patterned gigabyte costs a few hundred pages and every byte of it is known
// and never 0. A write into a patterned window shows wherever the same page is
// mapped, so they are for inputs only.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelbar::testing {

// The content of patterned windows: a period of whole pages, byte q of the
// period holding content(q), mapped from a shared file of its own.
class Pattern {
 public:
  using Content = uint8_t (*)(int64_t q);
  Pattern(int64_t pages, Content content);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // Noise on two pages in three and slow ramps on the third, all non-zero; 255
  // pages, so no power of two is a multiple of the period.
  static const Pattern& standard();

  int fd() const { return fd_; }
  int64_t pages() const { return pages_; }
  int64_t bytes() const;

 private:
  int fd_ = -1;
  int64_t pages_;
};

class FencedArray {
 public:
  enum class Fill { kZeroed, kPatterned };

  // length elements of elementSize bytes, none of them accessible yet.
  FencedArray(int64_t length, size_t elementSize, Fill fill,
              const Pattern& pattern = Pattern::standard());
  ~FencedArray();
  FencedArray(const FencedArray&) = delete;
  FencedArray& operator=(const FencedArray&) = delete;

  // The reservation that every array of a case together needs, in bytes: what
  // decides whether the case fits a 32-bit address space.
  static int64_t footprint(int64_t length, size_t elementSize);
  // Whether arrays of `bytes` in all can be reserved on this target.
  static bool fitsAddressSpace(int64_t bytes);

  bool reserved() const { return reservation_ != nullptr; }
  int64_t length() const { return length_; }

  // Makes elements [first, end) accessible; a page already open stays as it is.
  void open(int64_t first, int64_t end);
  void openAll() { open(0, length_); }

  // Element 0 (which may itself lie in an inaccessible page).
  uint8_t* bytes() const { return base_; }
  int32_t* ints() const { return reinterpret_cast<int32_t*>(base_); }
  float* floats() const { return reinterpret_cast<float*>(base_); }

 private:
  void mapPages(int64_t firstPage, int64_t endPage);
  void fenceWindowEdges(int64_t start, int64_t stop,
                        const std::vector<std::pair<int64_t, int64_t>>& fresh);

  int64_t length_;
  size_t elementSize_;
  Fill fill_;
  const Pattern& pattern_;
  uint8_t* reservation_ = nullptr;
  size_t reservationBytes_ = 0;
  uint8_t* base_ = nullptr;
  std::vector<std::pair<int64_t, int64_t>> openPages_;  // [first, end), sorted, disjoint
  std::vector<int64_t> edgePages_;                      // pages holding a window edge
};

}  // namespace kelbar::testing
