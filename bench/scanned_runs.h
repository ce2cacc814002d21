#pragma once
// The floor the finder scan is compared with: only measuring the runs of the
// rows it scans, from a bit mask of each word's colour changes, with nothing
// done per run but taking its length.
#include <cstdint>
#include <vector>

#include "common/bit_matrix.h"
#include "qrcode/finder_pattern_finder.h"

namespace kelbar {
namespace bench {

// The rows findFinderPatterns scans on this matrix (not dense), in order.
inline std::vector<int32_t> scannedRows(const int32_t* matrix, int32_t width, int32_t height) {
  std::vector<int32_t> rows(
      static_cast<size_t>(finderScanRows(width, height, matrix, false, nullptr, 0)));
  finderScanRows(width, height, matrix, false, rows.data(), static_cast<int32_t>(rows.size()));
  return rows;
}

struct RunTally {
  int64_t runs = 0;
  int64_t lengthSum = 0;  // keeps every length live; equals rows * width
};

// Each run of each row: a colour change sits at every set bit of a word XOR the
// word shifted by one pixel, the first pixel of the row counting as a change.
inline RunTally measureRuns(const int32_t* matrix, int32_t width,
                            const std::vector<int32_t>& rows) {
  RunTally tally;
  const int32_t rowWords = matrixRowWords(width);
  for (const int32_t y : rows) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(matrix) + static_cast<size_t>(y) * rowWords;
    int32_t start = 0;
    uint32_t carry = ~row[0] & 1u;  // a change before pixel 0
    for (int32_t w = 0; w < rowWords; ++w) {
      const uint32_t word = row[w];
      uint32_t changes = word ^ (word << 1 | carry);
      carry = word >> 31;
      if (w == rowWords - 1 && (width & 31) != 0) changes &= (1u << (width & 31)) - 1;
      while (changes != 0) {
        const int32_t x = (w << 5) + __builtin_ctz(changes);
        tally.lengthSum += x - start;
        ++tally.runs;
        start = x;
        changes &= changes - 1;
      }
    }
    tally.lengthSum += width - start;
  }
  return tally;
}

}  // namespace bench
}  // namespace kelbar
