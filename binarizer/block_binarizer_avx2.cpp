#include "common/simd.h"
#if defined(KELBAR_SIMD_AVX2)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "binarizer/block_binarizer_kernels.h"
// Included before the AVX2 region: their plain inline functions stay baseline code.
#include "binarizer/block_frame.h"
#include "binarizer/block_grid.h"
#include "common/bit_matrix.h"

KELBAR_AVX2_BEGIN

#include "binarizer/block_binarizer_vector.h"

namespace kelbar {

namespace {

// Grid cells of one row, and matrix words of one band, handled per stack buffer.
constexpr int32_t kChunkBlocks = 256;
constexpr int32_t kChunkWords = kChunkBlocks / 4;

__m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The smaller of each two neighbouring bytes, within each 16-byte lane: those
// of a's lane, then those of b's. The minimum with the 16-bit lanes shifted
// down by a byte holds the pair's minimum in the low byte and 0 in the high
// one, ready to pack.
__m256i foldPairs(__m256i a, __m256i b) {
  return _mm256_packus_epi16(_mm256_min_epu8(a, _mm256_srli_epi16(a, 8)),
                             _mm256_min_epu8(b, _mm256_srli_epi16(b, 8)));
}

// (a + b) >> 1: the rounded-up mean less the odd bit.
__m128i meanDown(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// Eight whole blocks side by side (64 pixels across, 8 rows `width` apart),
// down their rows and folded once: in each 16-byte lane, 4 bytes per block of
// its pixel columns' minima and of their complemented maxima, blocks 0, 1, 4, 5
// in the lower lane and 2, 3, 6, 7 in the upper; the blocks' sums (at most
// 64 x 255) in 16-bit lanes 0, 2, 4, 6 of each lane, in the same order.
struct EightBlocks {
  __m256i minima;
  __m256i notMaxima;
  __m256i sums;
};

inline __attribute__((always_inline)) EightBlocks measureEightBlocks(const uint8_t* blocks,
                                                                     int32_t width) {
  const __m256i zero = _mm256_setzero_si256();
  // Rows 0-3 from `blocks`, rows 4-7 from a second pointer: each address is a
  // pointer plus 0, w, 2 w or 3 w.
  const ptrdiff_t w = width;
  const ptrdiff_t w3 = 3 * w;
  const uint8_t* const lines[kBlockSize] = {blocks,         blocks + w,         blocks + 2 * w,
                                            blocks + w3,    blocks + 4 * w,     blocks + 5 * w,
                                            blocks + 6 * w, blocks + 4 * w + w3};
  // Blocks 0-3 in one register and 4-7 in another, a block's 8 pixels of a
  // row in each 64-bit lane.
  __m256i a = load32(lines[0]);
  __m256i b = load32(lines[0] + 32);
  __m256i minimumA = a;
  __m256i maximumA = a;
  __m256i minimumB = b;
  __m256i maximumB = b;
  // The sum of absolute differences from zero adds up each block's row.
  __m256i sumA = _mm256_sad_epu8(a, zero);
  __m256i sumB = _mm256_sad_epu8(b, zero);
#pragma GCC unroll 7
  for (int32_t y = 1; y < kBlockSize; ++y) {
    a = load32(lines[y]);
    b = load32(lines[y] + 32);
    minimumA = _mm256_min_epu8(minimumA, a);
    maximumA = _mm256_max_epu8(maximumA, a);
    minimumB = _mm256_min_epu8(minimumB, b);
    maximumB = _mm256_max_epu8(maximumB, b);
    sumA = _mm256_add_epi32(sumA, _mm256_sad_epu8(a, zero));
    sumB = _mm256_add_epi32(sumB, _mm256_sad_epu8(b, zero));
    // Left alone, the compiler regroups the sums into a tree that holds every
    // row's sum at once and spills registers to the stack.
    __asm__("" : "+x"(sumA), "+x"(sumB));
  }
  const __m256i ones = _mm256_set1_epi8(-1);
  return {foldPairs(minimumA, minimumB),
          foldPairs(_mm256_xor_si256(maximumA, ones), _mm256_xor_si256(maximumB, ones)),
          _mm256_packs_epi32(sumA, sumB)};
}

// Where each of the eight blocks has a pair of neighbouring pixel columns
// (4 bytes per block after the first fold) that spans more than the
// low-contrast spread, the block is of high contrast: its 32-bit lane is 0.
// The others' lanes are all ones, whatever their whole spread.
__m256i mayBeLowContrast(const EightBlocks& blocks) {
  // max - min > 24 exactly when min + (255 - max) <= 230, which the
  // saturating sum keeps apart from every larger one.
  const __m256i sum = _mm256_adds_epu8(blocks.minima, blocks.notMaxima);
  const __m256i wide =
      _mm256_subs_epu8(_mm256_set1_epi8(static_cast<char>(255 - kLowContrastSpread)), sum);
  return _mm256_cmpeq_epi32(wide, _mm256_setzero_si256());
}

// Pass 1 for sixteen whole blocks side by side at `blocks`: each block's mean
// or, for a low-contrast block, half its minimum into levels[0 .. 15]; into
// lowMinimum[0 .. 15] the minimum of each low-contrast block and 255 for the
// others, the bound its neighbour estimate must exceed (no estimate exceeds
// 255). Into minima[0 .. 15] and notMaxima[0 .. 15] bounds of each block's
// pixels for pass 3: its minimum and its complemented maximum, or 0 and 0
// (the bounds 0 and 255) where all sixteen are of high contrast, which is
// when it returns false. Levels and bounds go out in one store each, which a
// load of the same sixteen bytes can take straight from the store.
inline __attribute__((always_inline)) bool levelSixteenBlocks(const uint8_t* blocks, int32_t width,
                                                              uint8_t* levels, uint8_t* lowMinimum,
                                                              uint8_t* minima, uint8_t* notMaxima) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi8(-1);
  const EightBlocks left = measureEightBlocks(blocks, width);
  const EightBlocks right = measureEightBlocks(blocks + 64, width);
  const __m256i sums = _mm256_packs_epi32(left.sums, right.sums);
  const __m256i mayBeLow = _mm256_or_si256(mayBeLowContrast(left), mayBeLowContrast(right));
  if (_mm256_testz_si256(mayBeLow, mayBeLow)) {
    // Sixteen blocks of high contrast, as on busy texture: their means, in
    // order once the lanes' pairs are interleaved.
    const __m256i means = _mm256_packus_epi16(_mm256_srli_epi16(sums, 2 * kBlockShift), zero);
    const __m128i ordered =
        _mm_unpacklo_epi16(_mm256_castsi256_si128(means), _mm256_extracti128_si256(means, 1));
    const __m128i none = _mm_set1_epi8(-1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(levels), ordered);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lowMinimum), none);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(minima), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(notMaxima), _mm_setzero_si128());
    return false;
  }
  // Two more folds: in the lower lane, 32-bit lane 0 holds the minima of
  // blocks 0, 1, 4, 5, lane 1 their complemented maxima, lanes 2 and 3 the
  // same of blocks 8, 9, 12, 13; the upper lane those of 2, 3, 6, 7 and 10,
  // 11, 14, 15.
  const __m256i extremes =
      foldPairs(foldPairs(left.minima, left.notMaxima), foldPairs(right.minima, right.notMaxima));
  __m256i means = _mm256_packus_epi16(_mm256_srli_epi16(sums, 2 * kBlockShift), zero);
  means = _mm256_unpacklo_epi32(means, means);

  // In 32-bit lanes 0 and 2 from here on.
  const __m256i maxima = _mm256_xor_si256(_mm256_srli_epi64(extremes, 32), ones);
  const __m256i spread = _mm256_subs_epu8(maxima, extremes);
  const __m256i lowContrast =
      _mm256_cmpeq_epi8(_mm256_subs_epu8(spread, _mm256_set1_epi8(kLowContrastSpread)), zero);
  const __m256i halfMinima =
      _mm256_and_si256(_mm256_srli_epi16(extremes, 1), _mm256_set1_epi8(0x7F));
  const __m256i chosen = _mm256_blendv_epi8(means, halfMinima, lowContrast);
  const __m256i bound = _mm256_or_si256(extremes, _mm256_xor_si256(lowContrast, ones));
  // Levels and bounds side by side; interleaving the lanes' pairs puts the
  // blocks in order: blocks 0-7 in the lower half, then 8-15.
  const __m256i both = _mm256_blend_epi32(chosen, _mm256_slli_epi64(bound, 32), 0xAA);
  const __m128i lower = _mm256_castsi256_si128(both);
  const __m128i upper = _mm256_extracti128_si256(both, 1);
  const __m128i first = _mm_unpacklo_epi16(lower, upper);
  const __m128i second = _mm_unpackhi_epi16(lower, upper);
  const __m128i ordered = _mm_unpacklo_epi64(first, second);
  const __m128i bounds = _mm_unpackhi_epi64(first, second);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(levels), ordered);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lowMinimum), bounds);
  // The extremes put in order the same way.
  const __m128i extremesLow =
      _mm_unpacklo_epi16(_mm256_castsi256_si128(extremes), _mm256_extracti128_si256(extremes, 1));
  const __m128i extremesHigh =
      _mm_unpackhi_epi16(_mm256_castsi256_si128(extremes), _mm256_extracti128_si256(extremes, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(minima),
                   _mm_unpacklo_epi64(extremesLow, extremesHigh));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(notMaxima),
                   _mm_unpackhi_epi64(extremesLow, extremesHigh));
  return true;
}

// The low-contrast rule's first round for sixteen cells of a grid row below
// the first: as bits 0-15, the blocks whose neighbours' estimate, from the
// levels as measured, exceeds their bound. Each load takes the sixteen bytes
// of one store: a load across two of them waits until both reach the cache,
// which the levels of a row just measured have not. `previous` holds the
// sixteen cells to the left (the last of them the left neighbour of cells[0]),
// `above` those above; at the start of a row, bit 0 means nothing.
inline uint32_t leaningAtFirst(const uint8_t* cells, const uint8_t* previous, const uint8_t* above,
                               const uint8_t* bounds, bool rowStart) {
  const auto load = [](const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i up = load(above);
  const __m128i upLeft = rowStart ? _mm_slli_si128(up, 1) : load(above - 1);
  const __m128i left =
      _mm_alignr_epi8(load(cells), rowStart ? _mm_setzero_si128() : load(previous), 15);
  const __m128i estimate = meanDown(meanDown(up, upLeft), left);
  const __m128i notAbove =
      _mm_cmpeq_epi8(_mm_subs_epu8(estimate, load(bounds)), _mm_setzero_si128());
  return ~static_cast<uint32_t>(_mm_movemask_epi8(notAbove)) & 0xFFFFu;
}

// Threshold bytes 4 q .. 4 q + 3 of each 16-byte lane spread over 8 pixels
// each: the shuffle that puts byte 4 q + x / 8 at pixel x of word q. A
// constant: built at run time, the shuffle would cost more than its use.
template <int32_t kWord>
__m256i spreadControl() {
  constexpr char b = static_cast<char>(4 * kWord);
  return _mm256_setr_epi8(b, b, b, b, b, b, b, b, b + 1, b + 1, b + 1, b + 1, b + 1, b + 1, b + 1,
                          b + 1, b + 2, b + 2, b + 2, b + 2, b + 2, b + 2, b + 2, b + 2, b + 3,
                          b + 3, b + 3, b + 3, b + 3, b + 3, b + 3, b + 3);
}

// The rounded mean of a pixel p and 255 - t is (256 + p - t) >> 1, whose top
// bit is set exactly when p >= t: the white pixels of 32.
uint32_t whiteOf32(const uint8_t* pixels, __m256i notThresholds) {
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_avg_epu8(load32(pixels), notThresholds)));
}

// The black pixels of 64, against two words' complemented thresholds.
uint64_t blackOf64(const uint8_t* pixels, __m256i low, __m256i high) {
  return ~(static_cast<uint64_t>(whiteOf32(pixels, low)) |
           static_cast<uint64_t>(whiteOf32(pixels + 32, high)) << 32);
}

void storeWords(uint32_t* words, uint64_t two) { std::memcpy(words, &two, sizeof two); }

// The same 2 `pairs` words, the bytes at `bytes`, into each of 8 rows of
// matrix words: four pairs per 32-byte store, then one pair per 8-byte one.
void storeEightRows(uint32_t* words, int32_t rowWords, const uint8_t* bytes, int32_t pairs) {
  const ptrdiff_t s = rowWords;
  const ptrdiff_t s3 = 3 * s;
  uint32_t* upper = words;
  uint32_t* lower = words + 4 * s;
  const auto store = [&](const auto& put) {
    put(upper);
    put(upper + s);
    put(upper + 2 * s);
    put(upper + s3);
    put(lower);
    put(lower + s);
    put(lower + 2 * s);
    put(lower + s3);
  };
  int32_t p = 0;
  for (; p + 4 <= pairs; p += 4, upper += 8, lower += 8) {
    const __m256i eight = load32(bytes + 8 * p);
    store([&](uint32_t* out) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), eight); });
  }
  for (; p < pairs; ++p, upper += 2, lower += 2) {
    uint64_t two;
    std::memcpy(&two, bytes + 8 * p, sizeof two);
    store([&](uint32_t* out) { storeWords(out, two); });
  }
}

// kWords (2 or 4) neighbouring matrix words of a band of 8 rows: 32 kWords
// pixels of each row, complemented thresholds notThresholds[0 .. 4 kWords - 1],
// one per block, each row's words in 64-bit stores. Rows 4-7 are addressed
// from a second pointer so that every address is a pointer plus one of two
// strides.
template <int32_t kWords>
inline __attribute__((always_inline)) void packEightRows(const uint8_t* pixels, int32_t width,
                                                         const uint8_t* notThresholds,
                                                         uint32_t* words, int32_t rowWords) {
  static_assert(kWords == 2 || kWords == 4, "two or four words");
  __m256i all;
  if constexpr (kWords == 4) {
    all = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(notThresholds)));
  } else {
    int64_t eight;
    std::memcpy(&eight, notThresholds, sizeof eight);
    all = _mm256_set1_epi64x(eight);
  }
  // Words 0 and 1, and where there are four, words 2 and 3, each spelled out:
  // loops over them are not unrolled everywhere at -O2.
  const __m256i t0 = _mm256_shuffle_epi8(all, spreadControl<0>());
  const __m256i t1 = _mm256_shuffle_epi8(all, spreadControl<1>());
  __m256i t2 = t0;
  __m256i t3 = t1;
  if constexpr (kWords == 4) {
    t2 = _mm256_shuffle_epi8(all, spreadControl<2>());
    t3 = _mm256_shuffle_epi8(all, spreadControl<3>());
  }
  const ptrdiff_t w = width;
  const ptrdiff_t w3 = 3 * w;
  const ptrdiff_t s = rowWords;
  const ptrdiff_t s3 = 3 * s;
  const uint8_t* const upper = pixels;
  const uint8_t* const lower = pixels + 4 * w;
  uint32_t* const upperOut = words;
  uint32_t* const lowerOut = words + 4 * s;
  const auto row = [&](const uint8_t* line, uint32_t* out) {
    storeWords(out, blackOf64(line, t0, t1));
    if constexpr (kWords == 4) storeWords(out + 2, blackOf64(line + 64, t2, t3));
  };
  row(upper, upperOut);
  row(upper + w, upperOut + s);
  row(upper + 2 * w, upperOut + 2 * s);
  row(upper + w3, upperOut + s3);
  row(lower, lowerOut);
  row(lower + w, lowerOut + s);
  row(lower + 2 * w, lowerOut + 2 * s);
  row(lower + w3, lowerOut + s3);
}

// The smoothing kernels of block_binarizer_vector.h, their five rows and five
// sums spelled out: gcc at -O2 (RelWithDebInfo) leaves a loop of five rolled.
struct Avx2Smoothing {
  static __m256i widen(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static __m256i sixteen(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }

  static void sumFiveRows(const uint8_t* cells, int32_t stride, uint16_t* sums) {
    const ptrdiff_t s = stride;
    const __m256i upper = _mm256_add_epi16(widen(cells), widen(cells + s));
    const __m256i lower = _mm256_add_epi16(widen(cells + 2 * s), widen(cells + 3 * s));
    const __m256i total = _mm256_add_epi16(_mm256_add_epi16(upper, lower), widen(cells + 4 * s));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), total);
  }

  static void meansOfFive(const uint16_t* sums, uint8_t* cells) {
    const __m256i total =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(sixteen(sums), sixteen(sums + 1)),
                                          _mm256_add_epi16(sixteen(sums + 2), sixteen(sums + 3))),
                         sixteen(sums + 4));
    // total / 25 as (total * 5243) >> 17, exact for totals up to 25 x 255.
    const __m256i means = _mm256_srli_epi16(_mm256_mulhi_epu16(total, _mm256_set1_epi16(5243)), 1);
    const __m128i packed =
        _mm_packus_epi16(_mm256_castsi256_si128(means), _mm256_extracti128_si256(means, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), packed);
  }
};

// The passes in AVX2, interleaved as BlockFrame::runPasses orders them
// (block_frame.h): pass 1 sixteen blocks at a time, the
// low-contrast rule tested 32 blocks at a time once a row's levels are
// measured, and pass 3 two or four words at a time, or without reading a
// pixel where the bounds pass 1 kept of a block decide its pixels.
class Avx2Binarizer : BlockFrame {
 public:
  using BlockFrame::BlockFrame;

  void run() {
    runPasses([this](int32_t k) { measureBlockRow(k); }, [this](int32_t j) { smoothWindowRow(j); },
              [this](int32_t b, int32_t k) { thresholdBand(b, keptBounds(b, k)); });
  }

 private:
  // Pass 1 for grid row k, 16 blocks at a time.
  __attribute__((noinline)) void measureBlockRow(int32_t k) {
    const int32_t width = width_;
    const int32_t subWidth = subWidth_;
    const uint8_t* blockRow = luminances_ + static_cast<ptrdiff_t>(k) * kBlockSize * width;
    uint8_t* cells = grid_ + static_cast<ptrdiff_t>(k) * subWidth;
    bool bounded = false;
    for (int32_t first = 0; first < subWidth; first += kChunkBlocks) {
      const int32_t count = subWidth - first < kChunkBlocks ? subWidth - first : kChunkBlocks;
      alignas(32) uint8_t lowMinimum[kChunkBlocks];
      const uint8_t* blocks = blockRow + static_cast<ptrdiff_t>(first) * kBlockSize;
      // Where a grid row fills more than one chunk, kept_ holds no row whole
      // and pass 3 does not read it.
      uint8_t* minima = kept_[k % kKeptRows][0];
      uint8_t* notMaxima = kept_[k % kKeptRows][1];
      // Whether any block of the chunk may be of low contrast; which blocks
      // the low-contrast rule is to settle one by one.
      bool mixed = false;
      uint64_t pending[kChunkBlocks / 64] = {};
      int32_t i = 0;
      if (count >= 16) {
        for (; i + 16 <= count; i += 16) {
          mixed |= levelSixteenBlocks(blocks + i * kBlockSize, width, cells + first + i,
                                      lowMinimum + i, minima + i, notMaxima + i);
        }
        // The last blocks once more with the 16 that end the chunk: measured
        // levels written twice are the same levels. The new ones are settled
        // one by one.
        if (i < count) {
          const int32_t measured = i;
          i = count - 16;
          mixed |= levelSixteenBlocks(blocks + i * kBlockSize, width, cells + first + i,
                                      lowMinimum + i, minima + i, notMaxima + i);
          for (i = measured; i < count; ++i) pending[i >> 6] |= uint64_t{1} << (i & 63);
        }
      }
      for (; i < count; ++i) {
        const BlockMeasure m = measureBlock(blocks + i * kBlockSize, width);
        const bool low = m.maximum - m.minimum <= kLowContrastSpread;
        cells[first + i] = static_cast<uint8_t>(low ? m.minimum >> 1 : m.sum >> (2 * kBlockShift));
        lowMinimum[i] = static_cast<uint8_t>(low ? m.minimum : 255);
        minima[i] = static_cast<uint8_t>(m.minimum);
        notMaxima[i] = static_cast<uint8_t>(255 - m.maximum);
        pending[i >> 6] |= uint64_t{1} << (i & 63);
        mixed = true;
      }
      bounded |= mixed;
      // Blocks of high contrast keep their means whatever their neighbours;
      // block 0 of a row has no neighbours to lean on.
      if (k > 0 && mixed) {
        const uint8_t* above = cells + first - subWidth;
        for (int32_t g = 0; g + 16 <= count; g += 16) {
          const uint8_t* sixteen = cells + first + g;
          pending[g >> 6] |= static_cast<uint64_t>(leaningAtFirst(sixteen, sixteen - 16, above + g,
                                                                  lowMinimum + g, first + g == 0))
                             << (g & 63);
        }
        if (first == 0) pending[0] &= ~uint64_t{1};
        settleLowContrast(cells + first, above, count, lowMinimum, pending);
      }
    }
    bounded_[k % kKeptRows] = bounded;
  }

  // The low-contrast rule for `count` measured cells of a grid row below the
  // first: a block leans on its neighbours' estimate when that exceeds
  // lowMinimum, and the estimate takes the final level of the block to its
  // left. The blocks `pending` names (those whose estimate from the levels as
  // measured exceeds their bound, and those not tested so), and those whose
  // left neighbour's level changes, are settled one by one from left to right.
  static void settleLowContrast(uint8_t* cells, const uint8_t* above, int32_t count,
                                const uint8_t* lowMinimum, const uint64_t* pending) {
    uint64_t carry = 0;
    for (int32_t w = 0; w * 64 < count; ++w) {
      uint64_t bits = pending[w] | carry;
      carry = 0;
      while (bits != 0) {
        const int32_t b = __builtin_ctzll(bits);
        bits &= bits - 1;
        const int32_t c = w * 64 + b;
        const int32_t estimate = (above[c] + above[c - 1] + 2 * cells[c - 1]) >> 2;
        if (estimate <= lowMinimum[c] || estimate == cells[c]) continue;
        cells[c] = static_cast<uint8_t>(estimate);
        // The right neighbour's estimate changed with it.
        if (c + 1 >= count) continue;
        if (b < 63) {
          bits |= uint64_t{2} << b;
        } else {
          carry = 1;
        }
      }
    }
  }

  __attribute__((noinline)) void smoothWindowRow(int32_t j) {
    // A run as wide as a chunk: one for most frames, which leaves out the
    // set-up of further runs.
    smoothWindowRowInVectors<Avx2Smoothing, kChunkBlocks>(subWidth_, j, grid_);
  }

  // The complemented thresholds of block columns first .. first + count - 1
  // out of the window row `cellRow`: away from the grid's edges neighbouring
  // cells, near them the first or the last window.
  void gatherThresholds(const uint8_t* cellRow, int32_t first, int32_t count,
                        uint8_t* notThresholds) const {
    const int32_t subWidth = subWidth_;
    if (subWidth < kBlockWindow) {
      std::memset(notThresholds, static_cast<uint8_t>(~cellRow[0]), static_cast<size_t>(count));
      return;
    }
    const int32_t last = subWidth - kBlockWindow;
    // Blocks g whose window lies on the grid unmoved: 0 <= first + g - 2 <= last.
    int32_t begin = kBlockWindow / 2 - first;
    begin = begin < 0 ? 0 : begin > count ? count : begin;
    int32_t end = last + kBlockWindow / 2 + 1 - first;
    end = end > count ? count : end < begin ? begin : end;
    // Cell of block g: first + g - 2, formed as an index.
    const int32_t shift = first - kBlockWindow / 2;
    int32_t g = 0;
    for (; g < begin; ++g) notThresholds[g] = static_cast<uint8_t>(~cellRow[0]);
    const __m256i ones = _mm256_set1_epi8(-1);
    const auto copy32 = [&](int32_t at) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(notThresholds + at),
                          _mm256_xor_si256(load32(cellRow + (shift + at)), ones));
    };
    if (end - begin >= 32) {
      for (; g + 32 <= end; g += 32) copy32(g);
      if (g < end) copy32(end - 32);
      g = end;
    }
    for (; g < end; ++g) notThresholds[g] = static_cast<uint8_t>(~cellRow[shift + g]);
    for (; g < count; ++g) notThresholds[g] = static_cast<uint8_t>(~cellRow[last]);
  }

  // `count` whole words of `rows` rows from word column `first` on, with one
  // complemented threshold per block in notThresholds[0 .. 4 count - 1].
  __attribute__((noinline)) void thresholdWords(const uint8_t* band, uint32_t* bandWords,
                                                int32_t rows, int32_t first, int32_t count,
                                                const uint8_t* notThresholds) const {
    const int32_t width = width_;
    const int32_t rowWords = rowWords_;
    const uint8_t* column = band + static_cast<ptrdiff_t>(first) * 32;
    uint32_t* out = bandWords + first;
    int32_t c = 0;
    if (rows == kBlockSize) {
      for (; c + 4 <= count; c += 4, column += 128, out += 4) {
        packEightRows<4>(column, width, notThresholds + 4 * c, out, rowWords);
      }
      if (c + 2 <= count) {
        packEightRows<2>(column, width, notThresholds + 4 * c, out, rowWords);
        c += 2;
        column += 64;
        out += 2;
      }
    }
    for (; c < count; ++c, column += 32, ++out) {
      uint32_t four;
      std::memcpy(&four, notThresholds + 4 * c, sizeof four);
      const __m256i t =
          _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int32_t>(four)), spreadControl<0>());
      for (int32_t r = 0; r < rows; ++r) {
        out[static_cast<ptrdiff_t>(r) * rowWords] =
            ~whiteOf32(column + static_cast<ptrdiff_t>(r) * width, t);
      }
    }
  }

  // The bounds pass 1 kept for the blocks of band b, when the last grid row
  // measured is k: the minima at [0 .. subWidth - 1] and the complemented
  // maxima kChunkBlocks further; none for the partial band, for rows no
  // longer kept, for grid rows wider than one chunk and for rows of high
  // contrast throughout, whose bounds decide nothing.
  const uint8_t* keptBounds(int32_t b, int32_t k) const {
    if (subWidth_ > kChunkBlocks || b >= subHeight_ || b + kKeptRows <= k) return nullptr;
    if (!bounded_[b % kKeptRows]) return nullptr;
    return kept_[b % kKeptRows][0];
  }

  // Pass 3 for band k: 8 pixel rows (fewer in the partial block row). With
  // the blocks' bounds, two words whose eight blocks lie wholly below or
  // wholly at or above their thresholds are written without reading a pixel.
  __attribute__((noinline)) void thresholdBand(int32_t k, const uint8_t* bounds) {
    const int32_t top = k * kBlockSize;
    const int32_t rows = k < subHeight_ ? kBlockSize : height_ - top;
    const uint8_t* band = luminances_ + static_cast<ptrdiff_t>(top) * width_;
    uint32_t* bandWords = words_ + static_cast<ptrdiff_t>(top) * rowWords_;
    const uint8_t* cellRow =
        grid_ + static_cast<ptrdiff_t>(thresholdWindowCell(k, subHeight_)) * subWidth_;
    const int32_t wholeWords = width_ >> 5;
    for (int32_t first = 0; first < wholeWords; first += kChunkWords) {
      const int32_t count = wholeWords - first < kChunkWords ? wholeWords - first : kChunkWords;
      alignas(32) uint8_t notThresholds[kChunkBlocks];
      gatherThresholds(cellRow, 4 * first, 4 * count, notThresholds);
      if (bounds != nullptr && rows == kBlockSize) {
        thresholdWordsWithBounds(band, bandWords, count, notThresholds, bounds);
      } else {
        thresholdWords(band, bandWords, rows, first, count, notThresholds);
      }
    }
    if (wholeWords < rowWords_) {
      thresholdLastWords(band, width_, rows, cellRow, subWidth_, bandWords, rowWords_);
    }
  }

  // The `count` whole words of a band of 8 rows (all in one chunk), with the
  // bounds of its blocks.
  void thresholdWordsWithBounds(const uint8_t* band, uint32_t* bandWords, int32_t count,
                                const uint8_t* notThresholds, const uint8_t* bounds) const {
    const int32_t blocks = 4 * count;
    // Bit b of decided: block b is wholly black or wholly white; byte b of
    // black: 0xFF where it is wholly black, 0 elsewhere, so that 8 of them
    // are the bits of its 64 pixels in each row.
    uint64_t decided[kChunkBlocks / 64] = {};
    alignas(32) uint8_t black[kChunkBlocks];
    const __m256i zero = _mm256_setzero_si256();
    const auto classify32 = [&](int32_t g) {
      const __m256i t = load32(notThresholds + g);
      // A minimum at or above the threshold: as for a pixel.
      const uint32_t white = whiteOf32(bounds + g, t);
      // A maximum below it: 255 - maximum > 255 - threshold.
      const __m256i notBlack =
          _mm256_cmpeq_epi8(_mm256_subs_epu8(load32(bounds + kChunkBlocks + g), t), zero);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(black + g),
                          _mm256_xor_si256(notBlack, _mm256_set1_epi8(-1)));
      const uint64_t both = white | ~static_cast<uint32_t>(_mm256_movemask_epi8(notBlack));
      decided[g >> 6] |= both << (g & 63);
      if ((g & 63) > 32) decided[(g >> 6) + 1] |= both >> (64 - (g & 63));
    };
    int32_t g = 0;
    for (; g + 32 <= blocks; g += 32) classify32(g);
    if (g < blocks) {
      if (blocks >= 32) {
        classify32(blocks - 32);
      } else {
        for (; g < blocks; ++g) {
          const int32_t threshold = 255 - notThresholds[g];
          const bool isBlack = 255 - bounds[kChunkBlocks + g] < threshold;
          black[g] = isBlack ? 0xFF : 0;
          if (isBlack || bounds[g] >= threshold) decided[g >> 6] |= uint64_t{1} << (g & 63);
        }
      }
    }

    // Pair p of words, blocks 8 p .. 8 p + 7, whose eight blocks are all decided.
    const int32_t pairs = count / 2;
    uint64_t decidedPairs = 0;
    for (int32_t w = 0; w * 8 < pairs; ++w) {
      // The top bit of each byte that is 0xFF, gathered into 8 bits.
      const uint64_t undecided = ~decided[w];
      constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
      const uint64_t full = ~(((undecided & kLow7) + kLow7) | undecided) & ~kLow7;
      decidedPairs |= ((full * 0x0002040810204081ull) >> 56) << (8 * w);
    }
    if (pairs < 64) decidedPairs &= (uint64_t{1} << pairs) - 1;

    int32_t p = 0;
    while (p < pairs) {
      const uint64_t rest = decidedPairs >> p;
      if ((rest & 1) != 0) {
        // A run of decided pairs: in every row their words are the bytes of
        // `black` from block 8 p on.
        int32_t run = pairs - p;
        if (~rest != 0 && __builtin_ctzll(~rest) < run) run = __builtin_ctzll(~rest);
        storeEightRows(bandWords + 2 * p, rowWords_, black + 8 * p, run);
        p += run;
        continue;
      }
      // A run of pairs that need their pixels.
      int32_t run = pairs - p;
      if (rest != 0 && __builtin_ctzll(rest) < run) run = __builtin_ctzll(rest);
      thresholdWords(band, bandWords, kBlockSize, 2 * p, 2 * run, notThresholds + 8 * p);
      p += run;
    }
    if (2 * pairs < count) {
      thresholdWords(band, bandWords, kBlockSize, 2 * pairs, count - 2 * pairs,
                     notThresholds + 8 * pairs);
    }
  }

  // The bounds of each block's pixels of the last kKeptRows grid rows, for
  // pass 3: row k's minima in kept_[k % kKeptRows][0], its complemented
  // maxima in kept_[k % kKeptRows][1].
  static constexpr int32_t kKeptRows = kBlockWindow / 2 + 1;
  alignas(32) uint8_t kept_[kKeptRows][2][kChunkBlocks];
  // Whether row k's bounds are more than 0 and 255 anywhere.
  bool bounded_[kKeptRows];
};

}  // namespace

void binarizeEntireImageAvx2(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix) {
  if (binarizeFrameWithoutGrid(width, height, luminances, matrix)) return;
  Avx2Binarizer(width, height, luminances, blockScratch, matrix).run();
}

}  // namespace kelbar

KELBAR_AVX2_END

#endif
