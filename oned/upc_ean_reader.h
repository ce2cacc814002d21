#pragma once
// The multi-format UPC/EAN row decoder.
#include <cstdint>

namespace kelbar {

// FormatMask bits.
constexpr int32_t kFormatEan13 = 1;
constexpr int32_t kFormatUpcA = 2;
constexpr int32_t kFormatEan8 = 4;
constexpr int32_t kFormatUpcE = 8;
constexpr int32_t kAllFormats = kFormatEan13 | kFormatUpcA | kFormatEan8 | kFormatUpcE;

// The RowDecodeResult: the integers decodeRow writes into output on success.
constexpr int32_t kRowDecodeResultSize = 16;
constexpr int32_t kResultFormat = 0;  // one FormatMask value
constexpr int32_t kResultLeftX = 1;   // centre of the start guard
constexpr int32_t kResultRightX = 2;  // right edge, from the end guard
constexpr int32_t kResultDigits = 3;  // the first digit value (0-9), in reading order

// The digits a symbol of one format carries, check digit included: 13 EAN-13,
// 12 UPC-A, 8 EAN-8, 8 UPC-E (number system, six digits, check digit); 0 for a
// value that names no single format.
constexpr int32_t symbolDigitCount(int32_t format) {
  switch (format) {
    case kFormatEan13: return 13;
    case kFormatUpcA: return 12;
    case kFormatEan8:
    case kFormatUpcE: return 8;
    default: return 0;
  }
}

// One pass of the decoder: finds the leftmost start guard in row[0 .. rowEnd - 1],
// with a white quiet zone before it, behind which a wanted format decodes
// (EAN-13 or UPC-A, then EAN-8, then UPC-E) and writes the RowDecodeResult into
// output[0 .. 15]; output is written only on success. decodeRow is this pass
// over the row and, with tryReverse, over the row mirrored.
bool scanRowForSymbol(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output);

// The same pass pixel by pixel: the definition scanRowForSymbol is held to.
bool scanRowForSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output);

// Finds the leftmost decodable symbol of a wanted format in row[0 .. width - 1]
// (mirrored too when tryReverse) and writes the RowDecodeResult into
// output[0 .. 15]; output is written only on success. Digit slots beyond the
// format's digits (11-15 after EAN-8 and UPC-E) are 0. With tryReverse and a
// failed first pass the row is mirrored in place and left mirrored.
// Measures the row's runs once, 16 pixels at a time where the instruction set
// allows, into a list that both passes read.
bool decodeRow(uint8_t* row, int32_t width, int32_t formats, bool tryReverse, int32_t* output);

// The same decoder pixel by pixel: the definition decodeRow is held to.
bool decodeRowScalar(uint8_t* row, int32_t width, int32_t formats, bool tryReverse,
                     int32_t* output);

// What getMatrixRow (bits, width, y, row) followed by decodeRow (row, width,
// formats, tryReverse, output) gives, read straight from the words of row y of
// a PackedBitMatrix, which is left as it is. Needs 0 <= y and the words of
// rows 0 .. y.
bool decodeMatrixRow(const int32_t* bits, int32_t width, int32_t y, int32_t formats,
                     bool tryReverse, int32_t* output);

}  // namespace kelbar
