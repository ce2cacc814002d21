/*
 * Works out the widths, in modules, of the bars and spaces a symbol of given digits must show, and
 * how long it is from guard to guard. symbolElementWidths checks the digits, then appends guards
 * and digit patterns in reading order through a Layout, which keeps the write position in the
 * caller's array. Colours are not stored: elements alternate from the first guard bar, so the
 * order of the add calls decides which are bars.
 */
#include "scan/reads/symbol_layout.h"

#include "oned/upc_ean_pattern_table.h"
#include "oned/upc_ean_reader.h"

namespace kelbar::scan {
namespace {

constexpr int32_t kGuard[3] = {1, 1, 1};
constexpr int32_t kMiddleGuardWidths[5] = {1, 1, 1, 1, 1};
constexpr int32_t kUpcEEndGuardWidths[6] = {1, 1, 1, 1, 1, 1};

class Layout {
 public:
  explicit Layout(int32_t* widths) : widths_(widths) {}
  template <size_t N>
  void add(const int32_t (&elements)[N]) {
    for (int32_t w : elements) widths_[count_++] = w;
  }
  // A digit's four widths in the table's order (set A), or reversed (set B).
  void addDigit(int32_t digit, bool setB) {
    const int32_t* p = upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * digit;
    for (int32_t k = 0; k < kDigitPatternWidths; ++k)
      widths_[count_++] = p[setB ? kDigitPatternWidths - 1 - k : k];
  }
  int32_t count() const { return count_; }

 private:
  // The caller's array, not owned. The longest layout fills 3 + 24 + 5 + 24 + 3 = 59 elements.
  int32_t* widths_;
  int32_t count_ = 0;
};

}  // namespace

int32_t symbolModules(int32_t format) {
  switch (format) {
    case kFormatEan13:
    case kFormatUpcA: return 95;
    case kFormatEan8: return 67;
    case kFormatUpcE: return 51;
    default: return 0;
  }
}

float guardCentreSpan(int32_t format) {
  const float modules = static_cast<float>(symbolModules(format));
  // Without this return an unknown format would give 0 - 1.5 - 1.5 = -3.
  if (modules == 0) return 0;
  return modules - 1.5f - (format == kFormatUpcE ? 3.0f : 1.5f);
}

int32_t symbolElementWidths(int32_t format, const std::string& text, int32_t* widths) {
  // UPC-A is EAN-13 with a leading 0.
  const std::string digits = format == kFormatUpcA ? "0" + text : text;
  const int32_t count = symbolDigitCount(format == kFormatUpcA ? kFormatEan13 : format);
  if (count == 0 || static_cast<int32_t>(digits.size()) != count) return 0;
  int32_t d[13];
  for (int32_t i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    d[i] = digits[i] - '0';
  }
  // A parity mask's bit 5 belongs to the first digit of the half; set means set B.
  auto setB = [](int32_t mask, int32_t i) { return ((mask >> (5 - i)) & 1) != 0; };
  Layout layout(widths);
  layout.add(kGuard);
  if (format == kFormatEan8) {
    for (int32_t i = 0; i < 4; ++i) layout.addDigit(d[i], false);
    // Five elements, an odd number, flip the colours: digits before this guard begin with a space,
    // those after it with a bar.
    layout.add(kMiddleGuardWidths);
    for (int32_t i = 4; i < 8; ++i) layout.addDigit(d[i], false);
    layout.add(kGuard);
  } else if (format == kFormatUpcE) {
    if (d[0] > 1) return 0;
    // The first and last digits get no elements of their own; they only choose the mask, as 1 and
    // 5 choose entry 15.
    const int32_t mask = upcEanPatternTable[kUpcEParity + 10 * d[0] + d[7]];
    for (int32_t i = 0; i < 6; ++i) layout.addDigit(d[1 + i], setB(mask, i));
    layout.add(kUpcEEndGuardWidths);
  } else {
    const int32_t mask = upcEanPatternTable[kEan13FirstDigitParity + d[0]];
    for (int32_t i = 0; i < 6; ++i) layout.addDigit(d[1 + i], setB(mask, i));
    layout.add(kMiddleGuardWidths);
    for (int32_t i = 7; i < 13; ++i) layout.addDigit(d[i], false);
    layout.add(kGuard);
  }
  return layout.count();
}

}  // namespace kelbar::scan
