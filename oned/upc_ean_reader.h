#pragma once
// The multi-format UPC/EAN row decoder.
#include <cstdint>

namespace kelbar {

// FormatMask bits.
constexpr int32_t kFormatEan13 = 1;
constexpr int32_t kFormatUpcA = 2;
constexpr int32_t kFormatEan8 = 4;
constexpr int32_t kFormatUpcE = 8;

// Number of integers of a RowDecodeResult.
constexpr int32_t kRowDecodeResultSize = 16;

// Finds the leftmost decodable symbol of a wanted format in row[0 .. width - 1]
// (mirrored too when tryReverse) and writes the RowDecodeResult into
// output[0 .. 15]; output is written only on success. Digit slots beyond the
// format's digits (11-15 after EAN-8 and UPC-E) are 0. With tryReverse and a
// failed first pass the row is mirrored in place and left mirrored.
// Measures whole runs at a time where the instruction set allows.
bool decodeRow(uint8_t* row, int32_t width, int32_t formats, bool tryReverse, int32_t* output);

// The same decoder pixel by pixel: the definition decodeRow is held to.
bool decodeRowScalar(uint8_t* row, int32_t width, int32_t formats, bool tryReverse,
                     int32_t* output);

}  // namespace kelbar
