#include "tools/corpus/check_digit.h"

namespace kelbar::tools {

char eanCheckDigit(const std::string& data) {
  // Weights 3 and 1 alternate from the digit next to the check digit.
  int sum = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const int digit = data[data.size() - 1 - i] - '0';
    sum += (i % 2 == 0) ? 3 * digit : digit;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string upcEToUpcA(const std::string& data) {
  const std::string d = data.substr(1);  // the six digits after the number system
  std::string upcA = data.substr(0, 1);
  switch (d[5]) {
    case '0':
    case '1':
    case '2': upcA += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3); break;
    case '3': upcA += d.substr(0, 3) + "00000" + d.substr(3, 2); break;
    case '4': upcA += d.substr(0, 4) + "00000" + d[4]; break;
    default: upcA += d.substr(0, 5) + "0000" + d[5]; break;
  }
  return upcA;
}

char upcECheckDigit(const std::string& data) { return eanCheckDigit(upcEToUpcA(data)); }

}  // namespace kelbar::tools
