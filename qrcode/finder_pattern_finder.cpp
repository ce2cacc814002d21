#include "qrcode/finder_pattern_finder.h"

#include <cmath>
#include <cstdlib>

#include "qrcode/change_row_scan.h"
#include "qrcode/finder_center.h"
#include "qrcode/finder_scan.h"
#include "qrcode/matrix_pixel.h"
#include "qrcode/row_sampling.h"

namespace kelbar {
namespace {

// The first position after x whose colour differs from pixel x, or the width.
int32_t pixelRunEnd(const int32_t* row, int32_t x, int32_t width) {
  const bool black = isBlackPixel(row, x);
  int32_t p = x + 1;
  while (p < width && isBlackPixel(row, p) == black) ++p;
  return p;
}

// One row, the definition: a pixel-by-pixel walk, taken a run at a time; a run
// of n equal pixels advances the state machine as n single pixels would.
void scanRowByPixels(FinderScan* scan) {
  const int32_t width = scan->width;
  const int32_t y = static_cast<int32_t>(scan->y);
  const int32_t* row = matrixRow(scan->bits, width, y);
  int32_t runs[5] = {0, 0, 0, 0, 0};
  // Even states count black runs, odd states white runs.
  int32_t state = 0;
  scan->searchDone = false;

  int32_t x = 0;
  while (x < width) {
    const int32_t end = pixelRunEnd(row, x, width);
    const int32_t length = end - x;
    if (isBlackPixel(row, x)) {
      if (state & 1) ++state;
      runs[state] += length;
      x = end;
      continue;
    }
    if (state != 4) {
      if (!(state & 1)) ++state;
      runs[state] += length;
      x = end;
      continue;
    }
    // The fifth run has just ended at column x.
    if (!proportionsMatch(runs)) {
      // Keep the last three runs; this white run is the new fourth.
      runs[0] = runs[2];
      runs[1] = runs[3];
      runs[2] = runs[4];
      runs[3] = length;
      runs[4] = 0;
      state = 3;
      x = end;
      continue;
    }
    // Rejected, scanning resumes at the next black pixel; confirmed, one past
    // the white pixel that ended the pattern, or at the width for the jump.
    const int32_t resume =
        confirmCenter(scan->bits, width, scan->height, runs, x, y, &scan->candidates)
            ? afterInRowConfirmation(scan, runs, x)
            : end;
    for (int32_t i = 0; i < 5; ++i) runs[i] = 0;
    state = 0;
    if (resume < end) {
      // The rest of the white run opens state 1.
      runs[1] = end - resume;
      state = 1;
      x = end;
    } else {
      x = resume;
    }
  }

  testRowEnd(scan, runs);
}

// Picks three entries: when there are more, those far from the average module
// size go first (limits from the first average), then the most confirmed.
bool selectThree(CandidateTable* table, float* output) {
  CenterCandidate* e = table->entries;
  int32_t n = table->entryCount;
  if (n <= 2) return false;
  if (n > 3) {
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) sum += e[i].moduleSize;
    const float average = sum / static_cast<float>(n);
    const float limit = average * 0.2f;
    int32_t i = 0;
    while (i < n && n > 3) {
      if (std::fabs(e[i].moduleSize - average) > limit) {
        for (int32_t j = i; j + 1 < n; ++j) e[j] = e[j + 1];
        --n;
      } else {
        ++i;
      }
    }
    if (n > 3)
      std::qsort(e, static_cast<size_t>(n), sizeof(CenterCandidate), compareByCountDescending);
  }
  for (int32_t k = 0; k < kFinderResultCentres; ++k) {
    float* centre = output + kFinderCentreFloats * k;
    centre[kCentreX] = e[k].x;
    centre[kCentreY] = e[k].y;
    centre[kCentreModuleSize] = e[k].moduleSize;
    centre[kCentreConfirmations] = e[k].confirmations;
  }
  return true;
}

// What the scan notes of each row it measures: nothing, or, for
// finderScanRows, the row (the first `capacity` are kept, all are counted).
struct NoRowLog {
  void add(int64_t) {}
};

struct RowLog {
  int32_t* rows;
  int32_t capacity;
  int32_t count;
  void add(int64_t y) {
    if (count < capacity) rows[count] = static_cast<int32_t>(y);
    ++count;
  }
};

template <void (*kScanRow)(FinderScan*), typename Log>
bool findWith(int32_t width, int32_t height, const int32_t* bits, bool denseScan, float* output,
              Log* log) {
  const RowSampling sampling = initialRowSampling(height, denseScan);
  if (sampling.firstRow >= height) return false;
  // Without a pixel to read no centre can be found.
  if (width <= 0) return false;

  FinderScan scan = {};
  scan.bits = bits;
  scan.width = width;
  scan.height = height;
  scan.y = sampling.firstRow;
  scan.rowStep = sampling.rowStep;
  do {
    log->add(scan.y);
    kScanRow(&scan);
    scan.y += scan.rowStep;
  } while (scan.y < height && !scan.searchDone);
  return selectThree(&scan.candidates, output);
}

}  // namespace

bool findFinderPatternsScalar(int32_t width, int32_t height, const int32_t* bits, bool denseScan,
                              float* output) {
  NoRowLog none;
  return findWith<scanRowByPixels>(width, height, bits, denseScan, output, &none);
}

bool findFinderPatterns(int32_t width, int32_t height, const int32_t* bits, bool denseScan,
                        float* output) {
  NoRowLog none;
  return findWith<scanRowByChanges>(width, height, bits, denseScan, output, &none);
}

int32_t finderScanRows(int32_t width, int32_t height, const int32_t* bits, bool denseScan,
                       int32_t* rows, int32_t capacity) {
  RowLog log = {rows, capacity, 0};
  float output[kFinderResultFloats];
  findWith<scanRowByChanges>(width, height, bits, denseScan, output, &log);
  return log.count;
}

}  // namespace kelbar
