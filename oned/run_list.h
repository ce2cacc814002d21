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

// The four positions at a and at b exchanged, each block reversed and each
// position p made width - p.
inline void exchangeMirrored(int32_t* a, int32_t* b, int32_t width) {
  __m128i* blockA = reinterpret_cast<__m128i*>(a);
  __m128i* blockB = reinterpret_cast<__m128i*>(b);
  const __m128i w = _mm_set1_epi32(width);
  const __m128i reversedA = _mm_shuffle_epi32(_mm_loadu_si128(blockA), _MM_SHUFFLE(0, 1, 2, 3));
  const __m128i reversedB = _mm_shuffle_epi32(_mm_loadu_si128(blockB), _MM_SHUFFLE(0, 1, 2, 3));
  _mm_storeu_si128(blockA, _mm_sub_epi32(w, reversedB));
  _mm_storeu_si128(blockB, _mm_sub_epi32(w, reversedA));
}
#elif defined(KELBAR_SIMD_NEON)
constexpr int32_t kPixelBits = 4;
inline uint64_t whitePixels(const uint8_t* p) { return whiteNibblesNeon(p); }

// The four positions at a and at b exchanged, each block reversed and each
// position p made width - p.
inline void exchangeMirrored(int32_t* a, int32_t* b, int32_t width) {
  auto reversed = [](int32x4_t v) {
    const int32x4_t halves = vrev64q_s32(v);
    return vcombine_s32(vget_high_s32(halves), vget_low_s32(halves));
  };
  const int32x4_t w = vdupq_n_s32(width);
  const int32x4_t reversedA = reversed(vld1q_s32(a));
  const int32x4_t reversedB = reversed(vld1q_s32(b));
  vst1q_s32(a, vsubq_s32(w, reversedB));
  vst1q_s32(b, vsubq_s32(w, reversedA));
}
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
      if (capacity - n >= 16) {
        // Room for every edge of the block.
        for (; edges != 0; edges &= edges - 1) out[n++] = p + (__builtin_ctzll(edges) / kPixelBits);
        if (n == capacity) return n;
      } else {
        for (; edges != 0; edges &= edges - 1) {
          out[n++] = p + (__builtin_ctzll(edges) / kPixelBits);
          if (n == capacity) return n;
        }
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

  // The runs by index, for searches over a list of the whole row.
  bool holdsWholeRow(int32_t width) const { return starts_[0] == 0 && starts_[count_] == width; }
  int32_t runCount() const { return count_; }
  int32_t runStart(int32_t j) const { return starts_[j]; }  // 0 <= j <= runCount()
  int32_t runIndex(int32_t x) {
    locate(x);
    return cursor_;
  }
  void moveTo(int32_t j) { cursor_ = j; }

  // The first window of three runs j' >= j, j' - j even, with j' + 3 <
  // runCount() (a run follows it) that is marked, or -1; for a list of the
  // whole row. mark (starts, runs, marks) sets bit i of marks (zeroed words,
  // kRunListCapacity bits) for each window i of the runs [starts[k],
  // starts[k + 1]), 0 <= i <= runs - 3, that passes a test which gives the
  // same for runs a, b, c as for c, b, a: it runs once for the row's list, and
  // the mirrored pass reads the marks the other way round.
  template <typename Mark>
  int32_t nextMarked(int32_t j, Mark mark) {
    if (!marked_) {
      for (uint64_t& word : marks_) word = 0;
      mark(static_cast<const int32_t*>(starts_), count_, marks_);
      marked_ = true;
      marksMirrored_ = false;
    }
    const int32_t lastWindow = count_ - 4;
    if (j > lastWindow) return -1;
    if (!marksMirrored_) return firstMarkFrom(j, lastWindow);
    // Window j of the mirrored row is window count_ - 3 - j of the marks.
    const int32_t i = lastMarkUpTo(count_ - 3 - j, 1);
    return i < 0 ? -1 : count_ - 3 - i;
  }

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
#if defined(KELBAR_SIMD_SSE2) || defined(KELBAR_SIMD_NEON)
    // Four starts from each end at a time while the blocks do not overlap.
    for (; j - i >= 7; i += 4, j -= 4) exchangeMirrored(starts_ + i, starts_ + j - 3, width);
#endif
    for (; i < j; ++i, --j) {
      const int32_t front = starts_[i];
      starts_[i] = width - starts_[j];
      starts_[j] = width - front;
    }
    if (i == j) starts_[i] = width - starts_[i];
    firstBlack_ = firstBlack_ != (((count_ - 1) & 1) != 0);
    cursor_ = 0;
    marksMirrored_ = marked_ && !marksMirrored_;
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
    seek(x);
  }

  // Farther away: outside the window the runs from x on are listed, inside it
  // the run that holds x is found by halving.
  [[gnu::noinline]] void seek(int32_t x) {
    if (x < starts_[0] || x >= starts_[count_]) {
      fill(x);
      return;
    }
    int32_t low = 0;  // starts_[low] <= x < starts_[high]
    int32_t high = count_;
    while (high - low > 1) {
      const int32_t middle = low + ((high - low) >> 1);
      if (starts_[middle] <= x) {
        low = middle;
      } else {
        high = middle;
      }
    }
    cursor_ = low;
  }

  [[gnu::noinline]] void fill(int32_t x) {
    marked_ = false;
    starts_[0] = x;
    firstBlack_ = edges_.black(x);
    count_ = edges_.collect(x, starts_ + 1, kRunListCapacity);
    cursor_ = 0;
  }

  // Marks of the windows with the parity of i.
  static uint64_t parityBits(int32_t i) {
    return (i & 1) == 0 ? 0x5555555555555555u : 0xAAAAAAAAAAAAAAAAu;
  }

  // The first mark i' >= i with i' - i even and i' <= last, or -1.
  int32_t firstMarkFrom(int32_t i, int32_t last) const {
    const uint64_t parity = parityBits(i);
    int32_t word = i >> 6;
    uint64_t bits = marks_[word] & parity & (~uint64_t{0} << (i & 63));
    while (bits == 0) {
      if (++word > (last >> 6)) return -1;
      bits = marks_[word] & parity;
    }
    const int32_t found = (word << 6) + __builtin_ctzll(bits);
    return found <= last ? found : -1;
  }

  // The last mark i' <= i with i - i' even and i' >= first, or -1.
  int32_t lastMarkUpTo(int32_t i, int32_t first) const {
    const uint64_t parity = parityBits(i);
    int32_t word = i >> 6;
    const uint64_t below = (i & 63) == 63 ? ~uint64_t{0} : (uint64_t{2} << (i & 63)) - 1;
    uint64_t bits = marks_[word] & parity & below;
    while (bits == 0) {
      if (--word < (first >> 6)) return -1;
      bits = marks_[word] & parity;
    }
    const int32_t found = (word << 6) + 63 - __builtin_clzll(bits);
    return found >= first ? found : -1;
  }

  // An empty window, which the first question fills.
  void forget() {
    count_ = 1;
    cursor_ = 0;
    starts_[0] = 0;
    starts_[1] = 0;
    firstBlack_ = false;
    marked_ = false;
    marksMirrored_ = false;
  }

  Edges edges_;
  int32_t count_;
  int32_t cursor_;
  bool firstBlack_;
  int32_t starts_[kRunListCapacity + 1];
  bool marked_;
  bool marksMirrored_;
  uint64_t marks_[kRunListCapacity / 64];
};

}  // namespace kelbar
