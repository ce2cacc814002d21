#pragma once
// The bars and spaces a UPC/EAN symbol of known digits must show: what a read
// is held to when the scanner checks it against the line it came from.
#include <cstdint>
#include <string>

namespace kelbar::scan {

// Elements of the longest symbol (EAN-13 and UPC-A): 30 bars and 29 spaces.
constexpr int32_t kMaxSymbolElements = 59;

// Modules from the first bar of the start guard to the last of the end guard:
// 95 for EAN-13 and UPC-A, 67 for EAN-8, 51 for UPC-E; 0 for other values.
int32_t symbolModules(int32_t format);

// Modules from the centre of the start guard to the centre of the end guard,
// the two positions the row decoder reports: 92 for EAN-13 and UPC-A, 64 for
// EAN-8 and 46.5 for UPC-E, whose end guard is six modules wide; 0 for others.
float guardCentreSpan(int32_t format);

// Writes the widths in modules of the symbol's elements, bar first, from the
// start guard to the end guard into widths[0 .. kMaxSymbolElements - 1] and
// returns how many there are; 0 when the digits (check digit included, as the
// row decoder reports them) do not fit the format.
int32_t symbolElementWidths(int32_t format, const std::string& digits, int32_t* widths);

}  // namespace kelbar::scan
