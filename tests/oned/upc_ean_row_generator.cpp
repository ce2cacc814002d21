/*
 * Turns the digits of a symbol into bars in three stages: a string of modules, then run widths,
 * then a row of pixels. A missing check digit is computed on the way, while a given one is kept
 * even when wrong. Digits that do not fit yield an empty result, which drawUpcEanRow passes on.
 * The module string begins with a guard bar, and drawModuleRuns relies on this by painting the
 * first run black.
 */
#include "upc_ean_row_generator.h"

#include <algorithm>

namespace kelbar {

namespace {

// Left-hand odd-parity codes, seven modules each, '1' a bar.
const char* const kOddCodes[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
// Parity of the six left-hand digits of EAN-13 by its first digit, 'O' odd, 'E' even.
const char* const kEan13Parity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                      "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
// Parity of the six UPC-E digits for number system 0 by check digit; system 1 inverts it.
const char* const kUpcEParity[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                     "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};

std::string rightCode(int digit) {
  std::string code = kOddCodes[digit];
  for (char& m : code) m = m == '1' ? '0' : '1';
  return code;
}

// The right-hand code read backwards: 0 is 0001101 odd, 1110010 on the right and 0100111 even.
std::string evenCode(int digit) {
  std::string code = rightCode(digit);
  std::reverse(code.begin(), code.end());
  return code;
}

bool allDigits(const std::string& digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int value(char digit) { return digit - '0'; }

// The twelve digits of UPC-A that a UPC-E symbol stands for, without check digit.
std::string upcEExpansion(const std::string& d) {
  // The last of the six digits, d[6], tells where zeros were dropped, and each branch gives 11
  // digits: 0123456 takes the default one and becomes 01234500006. d[7] is not read, so a check
  // digit may be present.
  const std::string ns = d.substr(0, 1);
  switch (d[6]) {
    case '0':
    case '1':
    case '2': return ns + d.substr(1, 2) + d[6] + "0000" + d.substr(3, 3);
    case '3': return ns + d.substr(1, 3) + "00000" + d.substr(4, 2);
    case '4': return ns + d.substr(1, 4) + "00000" + d[5];
    default: return ns + d.substr(1, 5) + "0000" + d[6];
  }
}

// Neighbouring codes and guards meet in opposite colours, so no run spans two of them and the
// guards keep their own entries at both ends.
std::vector<int32_t> runsOfModules(const std::string& modules) {
  std::vector<int32_t> runs;
  for (size_t i = 0; i < modules.size(); ++i) {
    if (i == 0 || modules[i] != modules[i - 1]) {
      runs.push_back(1);
    } else {
      ++runs.back();
    }
  }
  return runs;
}

}  // namespace

int32_t upcEanDigitCount(UpcEanSymbology symbology) {
  switch (symbology) {
    case UpcEanSymbology::kEan13: return 13;
    case UpcEanSymbology::kUpcA: return 12;
    default: return 8;
  }
}

int32_t upcEanCheckDigit(UpcEanSymbology symbology, const std::string& digits) {
  const std::string weighed = symbology == UpcEanSymbology::kUpcE ? upcEExpansion(digits) : digits;
  // The digit next to the check digit weighs 3, the one before it 1, and so on.
  int sum = 0;
  // Weights count from the right, so 7, 11 and 12 digits share one loop. 590123412345 sums to 83,
  // which gives 7; the outer % 10 below turns 10 into 0 when the sum is a multiple of ten.
  for (size_t i = 0; i < weighed.size(); ++i) {
    sum += value(weighed[weighed.size() - 1 - i]) * (i % 2 == 0 ? 3 : 1);
  }
  return (10 - sum % 10) % 10;
}

std::string upcEanWithCheckDigit(UpcEanSymbology symbology, const std::string& digits) {
  // Only a string exactly one digit short is completed; other lengths come back unchanged.
  if (static_cast<int32_t>(digits.size()) != upcEanDigitCount(symbology) - 1) return digits;
  return digits + static_cast<char>('0' + upcEanCheckDigit(symbology, digits));
}

std::vector<int32_t> upcEanModuleRuns(UpcEanSymbology symbology, const std::string& digits) {
  std::string d = upcEanWithCheckDigit(symbology, digits);
  // Must come before value() indexes the code tables, and before UPC-A, checked here for 12
  // digits, gains its leading 0.
  if (static_cast<int32_t>(d.size()) != upcEanDigitCount(symbology) || !allDigits(d)) return {};
  if (symbology == UpcEanSymbology::kUpcA) {
    symbology = UpcEanSymbology::kEan13;
    d = "0" + d;
  }
  std::string modules = "101";
  switch (symbology) {
    case UpcEanSymbology::kEan13:
      for (int i = 1; i <= 6; ++i) {
        // The first digit has no bars of its own: a 5 shows only as the parity OEEOOE of the next
        // six.
        const bool odd = kEan13Parity[value(d[0])][i - 1] == 'O';
        modules += odd ? kOddCodes[value(d[i])] : evenCode(value(d[i]));
      }
      modules += "01010";
      for (int i = 7; i <= 12; ++i) modules += rightCode(value(d[i]));
      modules += "101";
      break;
    case UpcEanSymbology::kEan8:
      for (int i = 0; i < 4; ++i) modules += kOddCodes[value(d[i])];
      modules += "01010";
      for (int i = 4; i < 8; ++i) modules += rightCode(value(d[i]));
      modules += "101";
      break;
    default: {  // UPC-E
      if (d[0] != '0' && d[0] != '1') return {};
      for (int i = 1; i <= 6; ++i) {
        // The comparison inverts the pattern for number system 1: check digit 5 gives EOOEEO in
        // system 0 and OEEOOE in system 1.
        const bool even = (kUpcEParity[value(d[7])][i - 1] == 'E') == (d[0] == '0');
        modules += even ? evenCode(value(d[i])) : kOddCodes[value(d[i])];
      }
      modules += "010101";
      break;
    }
  }
  return runsOfModules(modules);
}

std::vector<uint8_t> drawModuleRuns(const std::vector<int32_t>& moduleRuns,
                                    const UpcEanRowLayout& layout) {
  std::vector<uint8_t> row(static_cast<size_t>(layout.quietBefore), 0);
  uint8_t colour = 1;
  for (int32_t modules : moduleRuns) {
    row.insert(row.end(), static_cast<size_t>(modules * layout.moduleWidth), colour);
    colour ^= 1;
  }
  row.insert(row.end(), static_cast<size_t>(layout.quietAfter), 0);
  // The margins are reversed too, so quietBefore ends up on the right.
  if (layout.mirrored) std::reverse(row.begin(), row.end());
  return row;
}

std::vector<uint8_t> drawUpcEanRow(UpcEanSymbology symbology, const std::string& digits,
                                   const UpcEanRowLayout& layout) {
  const std::vector<int32_t> runs = upcEanModuleRuns(symbology, digits);
  // Without this, refused digits would come back as a row of white margins.
  if (runs.empty()) return {};
  return drawModuleRuns(runs, layout);
}

}  // namespace kelbar
