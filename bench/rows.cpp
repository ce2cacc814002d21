#include "rows.h"

#include <random>

#include "common/bit_access.h"
#include "frames.h"
#include "tests/oned/upc_ean_row_generator.h"

namespace kelbar {
namespace bench {

namespace {

// A row of the 640 x 480 barcode frame, block binarized as the scanner sees it.
std::vector<uint8_t> binarizedFrameRow(int32_t y) {
  const Frame frame = makeFrame(FrameContent::kBarcode, {kRowWidth, 480});
  const std::vector<int32_t> matrix = blockBinarized(frame);
  std::vector<uint8_t> row(kRowWidth);
  getMatrixRow(matrix.data(), frame.width, y, row.data());
  return row;
}

}  // namespace

const char* rowName(RowContent content) {
  switch (content) {
    case RowContent::kEan13: return "ean13";
    case RowContent::kNoSymbol: return "nosymbol";
    case RowContent::kRandomBars: return "randombars";
  }
  return "?";
}

std::vector<uint8_t> makeRow(RowContent content) {
  if (content == RowContent::kEan13) {
    UpcEanRowLayout layout;
    layout.moduleWidth = 4;
    layout.quietBefore = 130;
    layout.quietAfter = 0;
    std::vector<uint8_t> row = drawUpcEanRow(UpcEanSymbology::kEan13, "590123412345", layout);
    row.resize(kRowWidth, 0);
    return row;
  }
  // The paper above the symbol, with the shading and noise of the frame.
  if (content == RowContent::kNoSymbol) return binarizedFrameRow(60);
  // Bars and spaces of 1 to 8 pixels.
  std::vector<uint8_t> row;
  std::mt19937 random(640);
  uint8_t colour = 1;
  while (static_cast<int32_t>(row.size()) < kRowWidth) {
    row.insert(row.end(), 1 + random() % 8, colour);
    colour ^= 1;
  }
  row.resize(kRowWidth);
  return row;
}

int32_t edgesOf(const std::vector<uint8_t>& row) {
  int32_t edges = 0;
  for (size_t x = 1; x < row.size(); ++x) edges += (row[x] != 0) != (row[x - 1] != 0) ? 1 : 0;
  return edges;
}

}  // namespace bench
}  // namespace kelbar
