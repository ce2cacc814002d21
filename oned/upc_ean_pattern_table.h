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

extern const int32_t upcEanPatternTable[kUpcEanPatternTableSize];

}  // namespace kelbar
