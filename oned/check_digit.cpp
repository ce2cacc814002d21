/*
 * Validates UPC/EAN check digits by turning characters into digit values and testing one weighted
 * sum modulo 10; UPC-E is first expanded to twelve digits so that it can share that sum.
 */
#include "oned/check_digit.h"

namespace kelbar {

namespace {

constexpr int32_t kMaxCheckedDigits = 13;
constexpr int32_t kUpcADigits = 12;

// The check over digit values d[0 .. length - 1].
bool sumHolds(const int32_t* d, int32_t length) {
  int32_t sum = 0;
  // Starting at the check digit, 4 - weight alternates 1 and 3, so the weights fit odd and even
  // lengths alike.
  for (int32_t i = length - 1, weight = 1; i >= 0; --i, weight = 4 - weight) sum += weight * d[i];
  return sum % 10 == 0;
}

}  // namespace

bool checkDigitHolds(const char16_t* digits, int32_t length) {
  // Must come before the fill, since d holds only 13 values.
  if (length < 1 || length > kMaxCheckedDigits) return false;
  int32_t d[kMaxCheckedDigits];
  for (int32_t i = 0; i < length; ++i) d[i] = digits[i] - u'0';
  return sumHolds(d, length);
}

bool upcECheckDigitHolds(const char16_t* digits) {
  int32_t e[kUpcADigits] = {};
  const int32_t d6 = digits[6] - u'0';
  e[0] = digits[0] - u'0';
  e[1] = digits[1] - u'0';
  e[2] = digits[2] - u'0';
  // Slots left unassigned stay 0, the suppressed zeros: 01234531 has d6 = 3 and expands to
  // 012300000451, whose sum 30 passes.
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
  return sumHolds(e, kUpcADigits);
}

}  // namespace kelbar
