#pragma once
// The rows the finder scan visits before any candidate changes its step.
#include <cstdint>

namespace kelbar {

struct RowSampling {
  int32_t firstRow;
  int32_t rowStep;
};

// About height / 76 rows apart for tall frames, every third row from row 2
// for short ones (up to 227 rows) or when a dense scan is asked for.
inline RowSampling initialRowSampling(int32_t height, bool denseScan) {
  const int32_t rowStep = (height / 19) >> 2;
  if (rowStep <= 2 || denseScan) return {2, 3};
  return {rowStep - 1, rowStep};
}

}  // namespace kelbar
