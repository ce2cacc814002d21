/*
 * Runs one shared symbol decoder in two pairings: the build's widest run reader with the shortcut
 * scoring, and the pixel reader with the defining scoring, which the first must match.
 */
#include "oned/symbol_decoder.h"

#include "oned/row_decoding.h"
#include "oned/target_runs.h"

namespace kelbar {

int32_t decodeSymbol(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                     char16_t* digits) {
  TargetRuns runs{row};
  return decodeSymbolOver<Scoring::kShortcuts>(runs, rowEnd, format, firstPixel, digits);
}

int32_t decodeSymbolScalar(const uint8_t* row, int32_t rowEnd, int32_t format, int32_t firstPixel,
                           char16_t* digits) {
  PixelRuns runs{row};
  return decodeSymbolOver<Scoring::kDefinition>(runs, rowEnd, format, firstPixel, digits);
}

}  // namespace kelbar
