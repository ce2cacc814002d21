#pragma once
// Decoding the body of one EAN-13, EAN-8 or UPC-E symbol behind its start guard.
#include <cstdint>

namespace kelbar {

// Digits of the longest symbol, EAN-13.
constexpr int32_t kMaxSymbolDigits = 13;

// Decodes a symbol of format (kFormatEan13, kFormatEan8 or kFormatUpcE; other
// values decode nothing) whose first digit begins at firstPixel, writing its
// digits as the characters u'0' .. u'9' into digits (13 slots: EAN-13 writes
// 0-12, EAN-8 and UPC-E 0-7). Checks the end guard, the quiet zone behind it and
// the check digit. Returns the symbol's right x, or -1; a failed decode may
// leave part of its digits written.
int32_t decodeSymbol(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                     char16_t* digits);

// The same decoding pixel by pixel: the definition decodeSymbol is held to.
int32_t decodeSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                           char16_t* digits);

}  // namespace kelbar
