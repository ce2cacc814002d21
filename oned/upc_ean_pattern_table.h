#pragma once
// The constant widths, parity masks and symbol lengths of the UPC/EAN symbologies.
#include <cstdint>

namespace kelbar {

constexpr int32_t kUpcEanPatternTableSize = 132;

// Where each block of upcEanPatternTable begins.
// Digit pattern i (0-9 set A, 10-19 set B) is the four widths at 4 * i.
constexpr int32_t kDigitPatterns = 0;
constexpr int32_t kDigitPatternWidths = 4;
constexpr int32_t kSetADigitPatternCount = 10;
constexpr int32_t kAllDigitPatternCount = 20;
// Every digit pattern is 7 modules wide.
constexpr int32_t kDigitModules = 7;
// First-digit parity mask of EAN-13 for first digit d at kEan13FirstDigitParity + d.
constexpr int32_t kEan13FirstDigitParity = 80;
constexpr int32_t kMiddleGuard = 90;
constexpr int32_t kMiddleGuardLength = 5;
// UPC-E parity mask for number system n and check digit c at kUpcEParity + 10 * n + c.
constexpr int32_t kUpcEParity = 95;
constexpr int32_t kUpcEEndGuard = 115;
constexpr int32_t kUpcEEndGuardLength = 6;
// Start guard of every format, end guard of EAN-13 and EAN-8.
constexpr int32_t kOuterGuard = 121;
constexpr int32_t kOuterGuardLength = 3;
// Digits of a symbol, check digit included, at kSymbolLength + FormatMask value (1 .. 8);
// -1 for values that name no single format.
constexpr int32_t kSymbolLength = 123;

// A parity mask has one bit per digit of a six-digit half, the first digit in
// bit 5; a bit is set when that digit was written with a set-B pattern.
// clang-format off
inline constexpr int32_t upcEanPatternTable[kUpcEanPatternTableSize] = {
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

namespace pattern_table_checks {

constexpr bool digitPatternsAreConsistent() {
  for (int32_t d = 0; d < kSetADigitPatternCount; ++d) {
    const int32_t* a = upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * d;
    const int32_t* b = a + kDigitPatternWidths * kSetADigitPatternCount;
    if (a[0] + a[1] + a[2] + a[3] != kDigitModules) return false;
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

}  // namespace pattern_table_checks

static_assert(pattern_table_checks::digitPatternsAreConsistent(),
              "set B must mirror set A, every digit 7 modules");
static_assert(pattern_table_checks::upcEParityIsComplementary(),
              "number system 1 masks are 63 minus system 0");

}  // namespace kelbar
