#pragma once
// A run reader (see oned/pixel_runs.h) that measures the row's runs once: the
// positions where the colour changes, found 16 pixels at a time (SSE2, NEON)
// or 32 at a time in the words of a PackedBitMatrix row, by counting trailing
// zeros, into a list on the stack. Every question the decoder asks is then a
// look-up, and the mirrored pass reads the same list backwards.
//
// The list holds kRunListCapacity runs. A row with more is listed in windows:
// a question about a pixel outside the window lists the runs from that pixel
// on, so the answers are those of the pixel reader on any row.
#include <cstdint>

#include "common/simd.h"

#if defined(KELBAR_SIMD_SSE2)
#include "oned/block_runs_sse2.h"
#elif defined(KELBAR_SIMD_NEON)
#include "oned/block_runs_neon.h"
#endif

namespace kelbar {

constexpr int32_t kRunListCapacity = 512;

#if defined(KELBAR_SIMD_SSE2)
constexpr int32_t kPixelBits = 1;
inline uint64_t whitePixels(const uint8_t* p) { return whiteBytesSse2(p); }
#elif defined(KELBAR_SIMD_NEON)
constexpr int32_t kPixelBits = 4;
inline uint64_t whitePixels(const uint8_t* p) { return whiteNibblesNeon(p); }
#endif

// Edge sources: black(x) is the colour of pixel x of the row as the decoder
// sees it; collect(x, out, capacity) writes the positions p > x at which the
// colour changes, in increasing order, then the row's width where room is
// left, and returns how many it wrote (at most capacity).

// A BitRow. Its mirrored pass reads the row mirrored in place.
struct ByteRowEdges {
  const uint8_t* row;
  int32_t width;

  bool black(int32_t x) const { return row[x] != 0; }
  void mirror() {}

  int32_t collect(int32_t x, int32_t* out, int32_t capacity) const {
    int32_t n = 0;
    int32_t p = x + 1;
#if defined(KELBAR_SIMD_SSE2) || defined(KELBAR_SIMD_NEON)
    // kPixelBits bits per pixel of 16, all set for a white one; edges keeps
    // the lowest of each pixel's bits where it differs from the pixel before,
    // whose lowest bit previous is.
    constexpr uint64_t kLowBits = kPixelBits == 1 ? 0xFFFFu : 0x1111111111111111u;
    constexpr int32_t kLastPixel = 15 * kPixelBits;
    uint64_t previous = row[x] == 0 ? 1 : 0;
    while (width - p >= 16) {
      const uint64_t white = whitePixels(row + p);
      uint64_t edges = (white ^ ((white << kPixelBits) | previous)) & kLowBits;
      previous = (white >> kLastPixel) & 1;
      for (; edges != 0; edges &= edges - 1) {
        out[n++] = p + (__builtin_ctzll(edges) / kPixelBits);
        if (n == capacity) return n;
      }
      p += 16;
    }
#endif
    bool colour = row[p - 1] != 0;
    for (; p < width; ++p) {
      if ((row[p] != 0) == colour) continue;
      out[n++] = p;
      if (n == capacity) return n;
      colour = !colour;
    }
    out[n++] = width;
    return n;
  }
};

// Row y of a PackedBitMatrix, given by its first word. Its mirrored pass reads
// the bits from the row's end backwards, pixel x being bit width - 1 - x.
struct MatrixRowEdges {
  const int32_t* words;
  int32_t width;
  bool mirrored;

  bool black(int32_t x) const { return bit(mirrored ? width - 1 - x : x); }
  void mirror() { mirrored = !mirrored; }

  int32_t collect(int32_t x, int32_t* out, int32_t capacity) const {
    return mirrored ? collectBackward(width - 1 - x, out, capacity)
                    : collectForward(x, out, capacity);
  }

 private:
  uint32_t word(int32_t i) const { return static_cast<uint32_t>(words[i]); }
  bool bit(int32_t x) const { return ((word(x >> 5) >> (x & 31)) & 1u) != 0; }

  // Bit k of a word's edges: pixel 32 i + k differs from the one before.
  int32_t collectForward(int32_t x, int32_t* out, int32_t capacity) const {
    int32_t n = 0;
    const int32_t last = (width - 1) >> 5;
    // Bits of the row's last word from width on are no pixels.
    const uint32_t lastMask = (width & 31) == 0 ? ~0u : (1u << (width & 31)) - 1;
    int32_t i = x >> 5;
    uint32_t w = word(i);
    uint32_t edges = (w ^ (w << 1)) & ((~0u << (x & 31)) << 1);
    for (;;) {
      if (i == last) edges &= lastMask;
      for (; edges != 0; edges &= edges - 1) {
        out[n++] = (i << 5) + __builtin_ctz(edges);
        if (n == capacity) return n;
      }
      if (i == last) break;
      const uint32_t carry = w >> 31;
      w = word(++i);
      edges = w ^ ((w << 1) | carry);
    }
    out[n++] = width;
    return n;
  }

  // From pixel q of the row down: bit k of a word's edges is set where pixel
  // r = 32 i + k differs from pixel r + 1, which the mirror sees as a change at
  // width - 1 - r.
  int32_t collectBackward(int32_t q, int32_t* out, int32_t capacity) const {
    int32_t n = 0;
    int32_t i = q >> 5;
    uint32_t w = word(i);
    // Pixels r < q only, so the word above this one is never needed here.
    uint32_t edges = (w ^ (w >> 1)) & ((1u << (q & 31)) - 1);
    for (;;) {
      for (; edges != 0; edges &= ~(1u << (31 - __builtin_clz(edges)))) {
        out[n++] = width - 1 - ((i << 5) + 31 - __builtin_clz(edges));
        if (n == capacity) return n;
      }
      if (i == 0) break;
      const uint32_t carry = w << 31;
      w = word(--i);
      edges = w ^ ((w >> 1) | carry);
    }
    out[n++] = width;
    return n;
  }
};

template <typename Edges>
class RunList {
 public:
  explicit RunList(const Edges& edges) : edges_(edges) { forget(); }

  // A walk from run to run by index, which leaves the list's cursor where it
  // stopped.
  class Walk {
   public:
    Walk(RunList& list, int32_t x, int32_t limit) : list_(list), limit_(limit) {
      list.locate(x);
      run_ = list.cursor_;
    }
    ~Walk() { list_.cursor_ = run_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    int32_t end() const {
      const int32_t e = list_.starts_[run_ + 1];
      return e < limit_ ? e : limit_;
    }
    void next() {
      if (++run_ == list_.count_) {
        list_.fill(list_.starts_[run_]);
        run_ = 0;
      }
    }

   private:
    RunList& list_;
    int32_t limit_;
    int32_t run_;
  };

  Walk walk(int32_t x, int32_t end) { return Walk(*this, x, end); }

  bool black(int32_t x) {
    locate(x);
    return firstBlack_ != ((cursor_ & 1) != 0);
  }

  int32_t runEnd(int32_t x, int32_t end) {
    locate(x);
    const int32_t e = starts_[cursor_ + 1];
    return e < end ? e : end;
  }

  // For the mirrored pass, once a BitRow is mirrored in place: a list of the
  // whole row is turned around; a window is dropped, to be listed anew from
  // the mirrored row.
  void mirror(int32_t width) {
    edges_.mirror();
    if (starts_[0] != 0 || starts_[count_] != width) {
      forget();
      return;
    }
    // Run j of the mirrored row is run count_ - 1 - j of the row.
    int32_t i = 0;
    int32_t j = count_;
    for (; i < j; ++i, --j) {
      const int32_t front = starts_[i];
      starts_[i] = width - starts_[j];
      starts_[j] = width - front;
    }
    if (i == j) starts_[i] = width - starts_[i];
    firstBlack_ = firstBlack_ != (((count_ - 1) & 1) != 0);
    cursor_ = 0;
  }

 private:
  // Run j is [starts_[j], starts_[j + 1]) for 0 <= j < count_, of colour
  // firstBlack_ for even j; the run being read is cursor_. The decoder asks
  // mostly about the run it read last or the next one.
  [[gnu::always_inline]] void locate(int32_t x) {
    const int32_t c = cursor_;
    if (x < starts_[c + 1]) {
      if (x >= starts_[c]) return;
    } else if (c + 1 < count_ && x < starts_[c + 2]) {
      cursor_ = c + 1;
      return;
    }
    walk(x);
  }

  // Farther away the cursor steps run by run, as far as the decoder went
  // before; outside the window the runs from x on are listed.
  [[gnu::noinline]] void walk(int32_t x) {
    while (x >= starts_[cursor_ + 1]) {
      if (++cursor_ == count_) {
        fill(x);
        return;
      }
    }
    while (x < starts_[cursor_]) {
      if (cursor_-- == 0) {
        fill(x);
        return;
      }
    }
  }

  [[gnu::noinline]] void fill(int32_t x) {
    starts_[0] = x;
    firstBlack_ = edges_.black(x);
    count_ = edges_.collect(x, starts_ + 1, kRunListCapacity);
    cursor_ = 0;
  }

  // An empty window, which the first question fills.
  void forget() {
    count_ = 1;
    cursor_ = 0;
    starts_[0] = 0;
    starts_[1] = 0;
    firstBlack_ = false;
  }

  Edges edges_;
  int32_t count_;
  int32_t cursor_;
  bool firstBlack_;
  int32_t starts_[kRunListCapacity + 1];
};

}  // namespace kelbar
