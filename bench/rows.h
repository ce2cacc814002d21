#pragma once
// 640-pixel BitRows for the row decoder's benchmarks, drawn from fixed seeds:
// a row holding an EAN-13 symbol, a row of a camera frame without a symbol,
// and a row of random bars.
#include <cstdint>
#include <vector>

namespace kelbar {
namespace bench {

constexpr int32_t kRowWidth = 640;

enum class RowContent { kEan13, kNoSymbol, kRandomBars };

inline constexpr RowContent kRowContents[] = {RowContent::kEan13, RowContent::kNoSymbol,
                                              RowContent::kRandomBars};

// "ean13", "nosymbol" or "randombars".
const char* rowName(RowContent content);

// kRowWidth bytes, 1 black and 0 white; the same row for the same content.
std::vector<uint8_t> makeRow(RowContent content);

// Colour changes along the row.
int32_t edgesOf(const std::vector<uint8_t>& row);

}  // namespace bench
}  // namespace kelbar
