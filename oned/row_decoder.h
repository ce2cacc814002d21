#pragma once
// One pass of the multi-format UPC/EAN row decoder.
#include <cstdint>

namespace kelbar {

// Finds the leftmost start guard in row[0 .. rowEnd - 1], with a white quiet
// zone before it, behind which a wanted format decodes (EAN-13 or UPC-A, then
// EAN-8, then UPC-E) and writes the RowDecodeResult into output[0 .. 15];
// output is written only on success.
bool scanRowForSymbol(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output);

// The same pass pixel by pixel: the definition scanRowForSymbol is held to.
bool scanRowForSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output);

}  // namespace kelbar
