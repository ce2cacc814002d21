#pragma once
// Draws BitRows of EAN-13, UPC-A, EAN-8 and UPC-E symbols from their digits,
// from the symbology's own bar codes (independent of the decoder's tables).
#include <cstdint>
#include <string>
#include <vector>

namespace kelbar {

enum class UpcEanSymbology { kEan13, kUpcA, kEan8, kUpcE };

// Digits of a symbol, check digit included: 13, 12, 8 and 8 (UPC-E: number
// system, six digits, check digit).
int32_t upcEanDigitCount(UpcEanSymbology symbology);

// The check digit of the digits before it (one fewer than upcEanDigitCount);
// UPC-E checks its zero-suppressed UPC-A expansion.
int32_t upcEanCheckDigit(UpcEanSymbology symbology, const std::string& digits);

// The digits with the check digit appended when one is missing.
std::string upcEanWithCheckDigit(UpcEanSymbology symbology, const std::string& digits);

// Widths in modules of the symbol's runs from the first bar of the start guard
// to the last bar of the end guard, alternately black and white. digits holds
// every digit, or all but the check digit, which is then computed; a given
// check digit is drawn as it is (for UPC-E it selects the parity). UPC-E takes
// number system 0 or 1. Empty for digits that do not fit the symbology.
std::vector<int32_t> upcEanModuleRuns(UpcEanSymbology symbology, const std::string& digits);

struct UpcEanRowLayout {
  int32_t moduleWidth = 2;   // pixels per module
  int32_t quietBefore = 30;  // white pixels before the symbol
  int32_t quietAfter = 30;   // white pixels after it
  bool mirrored = false;     // the whole row reversed
};

// Draws runs, the first black, each moduleRuns[k] * moduleWidth pixels wide,
// between the white margins: bytes 1 for black and 0 for white.
std::vector<uint8_t> drawModuleRuns(const std::vector<int32_t>& moduleRuns,
                                    const UpcEanRowLayout& layout);

// drawModuleRuns of upcEanModuleRuns; empty for digits that do not fit.
std::vector<uint8_t> drawUpcEanRow(UpcEanSymbology symbology, const std::string& digits,
                                   const UpcEanRowLayout& layout = UpcEanRowLayout());

}  // namespace kelbar
