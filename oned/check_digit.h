#pragma once
// The modulo-10 check digit of the UPC/EAN symbologies.
#include <cstdint>

namespace kelbar {

// Whether the check holds over the digit characters digits[0 .. length - 1]
// (u'0' .. u'9'), the last one the check digit: it and every second digit to
// its left weigh 1, the others 3. For EAN-13 and EAN-8.
bool checkDigitHolds(const char16_t* digits, int32_t length);

// The same check for the eight characters of UPC-E (number system, six digits,
// check digit), over their zero-suppressed UPC-A expansion.
bool upcECheckDigitHolds(const char16_t* digits);

}  // namespace kelbar
