#include "oned/upc_ean_pattern_table.h"

namespace kelbar {

// A parity mask has one bit per digit of a six-digit half, the first digit in
// bit 5; a bit is set when that digit was written with a set-B pattern.
// clang-format off
constexpr int32_t upcEanPatternTable[kUpcEanPatternTableSize] = {
    // [0-39] set A, digit d at 4d: element widths in modules, left to right
    3, 2, 1, 1,  2, 2, 2, 1,  2, 1, 2, 2,  1, 4, 1, 1,  1, 1, 3, 2,
    1, 2, 3, 1,  1, 1, 1, 4,  1, 3, 1, 2,  1, 2, 1, 3,  3, 1, 1, 2,
    // [40-79] set B, digit d at 40 + 4d: the set-A widths of d reversed
    1, 1, 2, 3,  1, 2, 2, 2,  2, 2, 1, 2,  1, 1, 4, 1,  2, 3, 1, 1,
    1, 3, 2, 1,  4, 1, 1, 1,  2, 1, 3, 1,  3, 1, 2, 1,  2, 1, 1, 3,
    // [80-89] EAN-13 parity mask of the left half, by first digit
    0, 11, 13, 14, 19, 25, 28, 21, 22, 26,
    // [90-94] middle guard, white first
    1, 1, 1, 1, 1,
    // [95-104] UPC-E parity mask, number system 0, by check digit
    56, 52, 50, 49, 44, 38, 35, 42, 41, 37,
    // [105-114] UPC-E parity mask, number system 1, by check digit
    7, 11, 13, 14, 19, 25, 28, 21, 22, 26,
    // [115-120] UPC-E end guard, white first
    1, 1, 1, 1, 1, 1,
    // [121-123] start guard; end guard of EAN-13 and EAN-8; black first
    1, 1, 1,
    // [124-131] symbol length by FormatMask value 1 .. 8
    13, 12, -1, 8, -1, -1, -1, 8,
};
// clang-format on

namespace {

constexpr bool digitPatternsAreConsistent() {
  for (int32_t d = 0; d < kSetADigitPatternCount; ++d) {
    const int32_t* a = upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * d;
    const int32_t* b = a + kDigitPatternWidths * kSetADigitPatternCount;
    if (a[0] + a[1] + a[2] + a[3] != 7) return false;
    for (int32_t k = 0; k < kDigitPatternWidths; ++k) {
      if (b[k] != a[kDigitPatternWidths - 1 - k]) return false;
    }
  }
  return true;
}

constexpr bool upcEParityIsComplementary() {
  for (int32_t c = 0; c < 10; ++c) {
    if (upcEanPatternTable[kUpcEParity + 10 + c] != 63 - upcEanPatternTable[kUpcEParity + c]) {
      return false;
    }
  }
  return true;
}

}  // namespace

static_assert(digitPatternsAreConsistent(), "set B must mirror set A, every digit 7 modules");
static_assert(upcEParityIsComplementary(), "number system 1 masks are 63 minus system 0");

}  // namespace kelbar
