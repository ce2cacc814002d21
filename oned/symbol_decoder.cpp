#include "oned/symbol_decoder.h"

#include "oned/bit_row_runs.h"
#include "oned/guards_and_digits.h"
#include "oned/upc_ean_pattern_table.h"
#include "oned/upc_ean_reader.h"

namespace kelbar {

namespace {

// Where the digits of a symbol end, and the width of the last one.
struct DigitsEnd {
  int32_t x;
  int32_t lastWidth;
  int32_t matched;  // digits matched so far
};

constexpr int32_t kHalfDigits = 6;
constexpr int32_t kUpcADigits = 12;

// Reads count digits from x into digits[0 .. count - 1]; with parityMask it
// matches against both sets and sets one mask bit per set-B digit, first digit
// highest. False when a digit does not match.
template <typename Runs>
bool readDigits(const uint8_t* row, int32_t rowEnd, int32_t count, char16_t* digits,
                int32_t* parityMask, DigitsEnd* end) {
  const int32_t patternCount = parityMask ? kAllDigitPatternCount : kSetADigitPatternCount;
  int32_t range[2];
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = matchDigitWith<Runs>(row, rowEnd, end->x, patternCount, range);
    if (index < 0) return false;
    digits[i] = static_cast<char16_t>(u'0' + index % kSetADigitPatternCount);
    if (parityMask) *parityMask = (*parityMask << 1) | (index >= kSetADigitPatternCount ? 1 : 0);
    end->x = range[1];
    end->lastWidth = range[1] - range[0];
    end->matched += 1;
  }
  return true;
}

template <typename Runs>
bool skipMiddleGuard(const uint8_t* row, int32_t rowEnd, DigitsEnd* end) {
  int32_t range[2];
  if (!locateGuardWith<Runs>(row, rowEnd, end->x, true, upcEanPatternTable + kMiddleGuard,
                             kMiddleGuardLength, range)) {
    return false;
  }
  end->x = range[1];
  return true;
}

// Mod-10 check over digit values d[0 .. length - 1], the last one the check
// digit: it and every second digit to its left weigh 1, the others 3.
bool checksumHolds(const int32_t* d, int32_t length) {
  int32_t sum = 0;
  for (int32_t i = length - 1, weight = 1; i >= 0; --i, weight = 4 - weight) sum += weight * d[i];
  return sum % 10 == 0;
}

bool ean13Or8ChecksumHolds(const char16_t* digits, int32_t length) {
  int32_t d[kMaxSymbolDigits];
  for (int32_t i = 0; i < length; ++i) d[i] = digits[i] - u'0';
  return checksumHolds(d, length);
}

// The check of UPC-E runs over its zero-suppressed UPC-A expansion.
bool upcEChecksumHolds(const char16_t* digits) {
  int32_t e[kUpcADigits] = {};
  const int32_t d6 = digits[6] - u'0';
  e[0] = digits[0] - u'0';
  e[1] = digits[1] - u'0';
  e[2] = digits[2] - u'0';
  if (d6 <= 2) {
    e[3] = d6;
    e[8] = digits[3] - u'0';
    e[9] = digits[4] - u'0';
    e[10] = digits[5] - u'0';
  } else if (d6 == 3) {
    e[3] = digits[3] - u'0';
    e[9] = digits[4] - u'0';
    e[10] = digits[5] - u'0';
  } else if (d6 == 4) {
    e[3] = digits[3] - u'0';
    e[4] = digits[4] - u'0';
    e[10] = digits[5] - u'0';
  } else {
    e[3] = digits[3] - u'0';
    e[4] = digits[4] - u'0';
    e[5] = digits[5] - u'0';
    e[10] = d6;
  }
  e[11] = digits[7] - u'0';
  return checksumHolds(e, kUpcADigits);
}

template <typename Runs>
bool decodeEan13Digits(const uint8_t* row, int32_t rowEnd, char16_t* digits, DigitsEnd* end) {
  int32_t parityMask = 0;
  if (!readDigits<Runs>(row, rowEnd, kHalfDigits, digits + 1, &parityMask, end)) return false;
  // The first digit is carried only by the parity of the left half.
  int32_t first = 0;
  while (first < 10 && upcEanPatternTable[kEan13FirstDigitParity + first] != parityMask) ++first;
  if (first == 10) return false;
  digits[0] = static_cast<char16_t>(u'0' + first);
  return skipMiddleGuard<Runs>(row, rowEnd, end) &&
         readDigits<Runs>(row, rowEnd, kHalfDigits, digits + 7, nullptr, end);
}

template <typename Runs>
bool decodeEan8Digits(const uint8_t* row, int32_t rowEnd, char16_t* digits, DigitsEnd* end) {
  return readDigits<Runs>(row, rowEnd, 4, digits, nullptr, end) &&
         skipMiddleGuard<Runs>(row, rowEnd, end) &&
         readDigits<Runs>(row, rowEnd, 4, digits + 4, nullptr, end);
}

template <typename Runs>
bool decodeUpcEDigits(const uint8_t* row, int32_t rowEnd, char16_t* digits, DigitsEnd* end) {
  int32_t parityMask = 0;
  if (!readDigits<Runs>(row, rowEnd, kHalfDigits, digits + 1, &parityMask, end)) return false;
  // Number system and check digit are carried only by the parity.
  for (int32_t entry = 0; entry < 20; ++entry) {
    if (upcEanPatternTable[kUpcEParity + entry] == parityMask) {
      digits[0] = static_cast<char16_t>(u'0' + entry / 10);
      digits[7] = static_cast<char16_t>(u'0' + entry % 10);
      return true;
    }
  }
  return false;
}

}  // namespace

template <typename Runs>
int32_t decodeSymbolWith(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                         char16_t* digits, int32_t* digitsMatched) {
  DigitsEnd end = {firstPixel, 0, 0};
  bool decoded = false;
  if (format == kFormatEan13) {
    decoded = decodeEan13Digits<Runs>(row, rowEnd, digits, &end);
  } else if (format == kFormatEan8) {
    decoded = decodeEan8Digits<Runs>(row, rowEnd, digits, &end);
  } else if (format == kFormatUpcE) {
    decoded = decodeUpcEDigits<Runs>(row, rowEnd, digits, &end);
  }
  if (digitsMatched != nullptr) *digitsMatched = end.matched;
  if (!decoded) return -1;

  int32_t guard[2];
  const bool upcE = format == kFormatUpcE;
  const bool guardFound =
      upcE ? locateGuardWith<Runs>(row, rowEnd, end.x, true, upcEanPatternTable + kUpcEEndGuard,
                                   kUpcEEndGuardLength, guard)
           : locateGuardWith<Runs>(row, rowEnd, end.x, false, upcEanPatternTable + kOuterGuard,
                                   kOuterGuardLength, guard);
  if (!guardFound) return -1;

  // The quiet zone behind the end guard is as wide as the guard, cut short by
  // the row's end.
  const int32_t guardWidth = guard[1] - guard[0];
  const int32_t quietEnd = guardWidth < rowEnd - guard[1] ? guard[1] + guardWidth : rowEnd;
  if (!allWhite<Runs>(row, guard[1], quietEnd)) return -1;

  const bool checked =
      upcE ? upcEChecksumHolds(digits)
           : ean13Or8ChecksumHolds(digits, upcEanPatternTable[kSymbolLength + format]);
  if (!checked) return -1;

  // Usually the end guard's centre; the digit-width term takes over when the
  // guard lies far from the last digit or its runs are unusually wide.
  const int64_t byDigit = int64_t{end.x} + (upcE ? end.lastWidth : end.lastWidth >> 1);
  const int64_t guardCentre = (int64_t{guard[0]} + guard[1]) >> 1;
  return static_cast<int32_t>(byDigit < guardCentre ? byDigit : guardCentre);
}

template int32_t decodeSymbolWith<BitRowPixelRuns>(const uint8_t*, int32_t, int32_t, int32_t,
                                                   char16_t*, int32_t*);
template int32_t decodeSymbolWith<BitRowFastRuns>(const uint8_t*, int32_t, int32_t, int32_t,
                                                  char16_t*, int32_t*);

int32_t decodeSymbol(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                     char16_t* digits) {
  return decodeSymbolWith<BitRowFastRuns>(row, rowEnd, format, firstPixel, digits);
}

int32_t decodeSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                           char16_t* digits) {
  return decodeSymbolWith<BitRowPixelRuns>(row, rowEnd, format, firstPixel, digits);
}

}  // namespace kelbar
