/*
 * Binds the shared row scan and the shared two-pass decoder to their run sources. Each entry point
 * picks a run reader and a scoring; the two-pass ones also hand over a callback that turns their
 * source round before the reverse pass.
 */
#include "oned/upc_ean_reader.h"

#include "common/bit_matrix.h"
#include "oned/row_decoding.h"
#include "oned/row_mirror.h"
#include "oned/run_list.h"
#include "oned/target_runs.h"

namespace kelbar {

bool scanRowForSymbol(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output) {
  TargetRuns runs{row};
  return scanRowForSymbolOver<Scoring::kShortcuts>(runs, rowEnd, formats, output);
}

bool scanRowForSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t formats, int32_t* output) {
  PixelRuns runs{row};
  return scanRowForSymbolOver<Scoring::kDefinition>(runs, rowEnd, formats, output);
}

bool decodeRow(uint8_t* row, int32_t width, int32_t formats, bool tryReverse, int32_t* output) {
  RunList<ByteRowEdges> runs(ByteRowEdges{row, width});
  return decodeRowOver<Scoring::kShortcuts>(runs, width, formats, tryReverse, output, [&] {
    // The list was measured on the unturned row, so pixels and list must turn together.
    mirrorRow(row, width);
    runs.mirror(width);
  });
}

bool decodeRowScalar(uint8_t* row, int32_t width, int32_t formats, bool tryReverse,
                     int32_t* output) {
  PixelRuns runs{row};
  // The pixel reader holds only the row pointer, so turning the bytes suffices.
  return decodeRowOver<Scoring::kDefinition>(runs, width, formats, tryReverse, output,
                                             [&] { mirrorRowScalar(row, width); });
}

bool decodeMatrixRow(const int32_t* bits, int32_t width, int32_t y, int32_t formats,
                     bool tryReverse, int32_t* output) {
  // An empty row holds no symbol; getMatrixRow would write nothing.
  if (width < 1) return false;
  // Widened before multiplying: y = 70000 with 40000 words a row gives 2.8 billion, beyond
  // int32_t.
  RunList<MatrixRowEdges> runs(
      MatrixRowEdges{bits + static_cast<int64_t>(y) * matrixRowWords(width), width, false});
  // Only the list turns; the matrix words stay untouched.
  return decodeRowOver<Scoring::kShortcuts>(runs, width, formats, tryReverse, output,
                                            [&] { runs.mirror(width); });
}

}  // namespace kelbar
