#include "oned/row_decoder.h"

#include <cstring>

#include "oned/bit_row_runs.h"
#include "oned/guards_and_digits.h"
#include "oned/symbol_decoder.h"
#include "oned/upc_ean_pattern_table.h"
#include "oned/upc_ean_reader.h"

namespace kelbar {

namespace {

// Digits measured before the middle guard of EAN-8, and in all of UPC-E.
constexpr int32_t kEan8HalfDigits = 4;
constexpr int32_t kUpcEDigits = 6;

// Writes a RowDecodeResult. EAN-13 and UPC-A report all 13 slots of the
// buffer (after UPC-A's shift, slot 12 repeats its check digit); digit slots
// beyond the format's digits (11-15 after EAN-8 and UPC-E) are 0, whatever an
// earlier attempt left in the buffer.
bool report(int32_t format, int32_t leftX, int32_t rightX, const char16_t* digits,
            int32_t* output) {
  const int32_t reported = format == kFormatUpcA ? kMaxSymbolDigits : symbolDigitCount(format);
  output[kResultFormat] = format;
  output[kResultLeftX] = leftX;
  output[kResultRightX] = rightX;
  for (int32_t i = 0; i < kMaxSymbolDigits; ++i) {
    output[kResultDigits + i] = i < reported ? digits[i] - u'0' : 0;
  }
  return true;
}

template <typename Runs>
bool scanRowForSymbolWith(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output) {
  char16_t digits[kMaxSymbolDigits] = {};
  int32_t guard[2];
  int32_t searchStart = 0;
  while (locateGuardWith<Runs>(row, rowEnd, searchStart, false, upcEanPatternTable + kOuterGuard,
                               kOuterGuardLength, guard)) {
    const int32_t g0 = guard[0];
    const int32_t g1 = guard[1];
    // Whatever happens at this guard, the next search begins at its end.
    searchStart = g1;

    // The leading quiet zone is as wide as the guard, cut at pixel 0.
    const int32_t quietStart = g0 - (g1 - g0) > 0 ? g0 - (g1 - g0) : 0;
    if (!allWhite<Runs>(row, quietStart, g0)) continue;

    const int32_t leftX = g0 + ((g1 - g0) >> 1);
    // Digits of the EAN-13 attempt matched before it failed, or all of them.
    int32_t ean13Digits = kMaxSymbolDigits;
    if (formats & (kFormatEan13 | kFormatUpcA)) {
      const int32_t r = decodeSymbolWith<Runs>(row, rowEnd, kFormatEan13, g1, digits, &ean13Digits);
      if (r >= 0) {
        // UPC-A is EAN-13 with a leading 0; the check digit stays in slot 12 too.
        if ((formats & kFormatUpcA) && digits[0] == u'0') {
          std::memmove(digits, digits + 1, (kMaxSymbolDigits - 1) * sizeof(char16_t));
          return report(kFormatUpcA, leftX, r, digits, output);
        }
        if (formats & kFormatEan13) return report(kFormatEan13, leftX, r, digits, output);
      }
    }
    // EAN-8 and UPC-E begin with the same digit measurements from g1, EAN-8's
    // four against fewer patterns, UPC-E's six against the same: where EAN-13
    // failed among them, they fail too. The fast reader skips them; the digit
    // slots they would have written are never reported after a failure.
    const bool skipFailures = Runs::kExactShortcuts;
    if ((formats & kFormatEan8) && !(skipFailures && ean13Digits < kEan8HalfDigits)) {
      const int32_t r = decodeSymbolWith<Runs>(row, rowEnd, kFormatEan8, g1, digits);
      if (r >= 0) return report(kFormatEan8, leftX, r, digits, output);
    }
    if ((formats & kFormatUpcE) && !(skipFailures && ean13Digits < kUpcEDigits)) {
      const int32_t r = decodeSymbolWith<Runs>(row, rowEnd, kFormatUpcE, g1, digits);
      if (r >= 0) return report(kFormatUpcE, leftX, r, digits, output);
    }
  }
  return false;
}

template <typename Runs>
bool decodeRowWith(uint8_t* row, int32_t width, int32_t formats, bool tryReverse, int32_t* output) {
  if (scanRowForSymbolWith<Runs>(row, width, formats, output)) return true;
  if (!tryReverse) return false;
  // The second pass reads the row mirrored in place; the row is left mirrored,
  // and the caller releases it without copy-back.
  Runs::mirror(row, width);
  if (!scanRowForSymbolWith<Runs>(row, width, formats, output)) return false;
  // Positions between pixels mirror to width - x.
  output[kResultLeftX] = width - output[kResultLeftX];
  output[kResultRightX] = width - output[kResultRightX];
  return true;
}

}  // namespace

bool scanRowForSymbol(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output) {
  return scanRowForSymbolWith<BitRowFastRuns>(row, rowEnd, formats, output);
}

bool scanRowForSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output) {
  return scanRowForSymbolWith<BitRowPixelRuns>(row, rowEnd, formats, output);
}

bool decodeRow(uint8_t* row, int32_t width, int32_t formats, bool tryReverse, int32_t* output) {
  return decodeRowWith<BitRowFastRuns>(row, width, formats, tryReverse, output);
}

bool decodeRowScalar(uint8_t* row, int32_t width, int32_t formats, bool tryReverse,
                     int32_t* output) {
  return decodeRowWith<BitRowPixelRuns>(row, width, formats, tryReverse, output);
}

}  // namespace kelbar
