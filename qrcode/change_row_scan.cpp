#include "qrcode/change_row_scan.h"

#include "qrcode/colour_changes.h"
#include "qrcode/finder_center.h"
#include "qrcode/matrix_pixel.h"
#include "qrcode/ratio_screen.h"

// Runs alternate in colour, so the pixel walk tests its five counters exactly
// at the end of a black run that is the fifth of an unbroken sequence, and
// always holds the last five runs then: the window of five runs ending there.
// After a failed ratio test it keeps three of them and goes on, so the next
// window ends two runs later. After a pattern has gone to the cross-check,
// confirmed or not, it starts afresh at the black run behind the white run
// that ended the pattern (a row, or a rest of a run, that starts white only
// adds a window with an empty first run, which fails the test), so the next
// window ends six runs later. The same holds at the start of the row: the first
// window ends four runs after the first black one.
//
// So the scan reduces to windows of run starts: the row's colour changes are
// written chunk by chunk, a screen passes a mask of the windows that may match,
// and only those are tested and handed on.

namespace kelbar {
namespace {

// Words measured before their windows are tested; the starts of up to five
// runs of the chunk before stay for the windows that reach back into it.
constexpr int32_t kChunkWords = 16;
constexpr int32_t kKeptStarts = 5;
constexpr int32_t kStartsCapacity = kKeptStarts + 32 * kChunkWords + kChangePositionsSlack;

// Tests the windows ending at runs next, next + 2, ... whose following run has
// a start, i.e. up to run n - 2; starts[k] is where run k begins. Moves next to
// the first window left untested. False when a confirmation abandons the row.
bool testWindows(FinderScan* scan, const int32_t* starts, int32_t n, int32_t* next) {
  const int32_t width = scan->width;
  const int32_t y = static_cast<int32_t>(scan->y);
  while (*next <= n - 2) {
    const int32_t first = *next;
    const int32_t remaining = (n - 2 - first) / 2 + 1;
    const int32_t count = remaining < kScreenBatch ? remaining : kScreenBatch;
    *next = first + 2 * count;
    uint64_t mayMatch = screenWindows(starts + first - 4, count);
    while (mayMatch != 0) {
      const int32_t bit = __builtin_ctzll(mayMatch);
      const int32_t* s = starts + first + 2 * bit - 4;
      const int32_t runs[5] = {s[1] - s[0], s[2] - s[1], s[3] - s[2], s[4] - s[3], s[5] - s[4]};
      if (!proportionsMatch(runs)) {
        mayMatch &= mayMatch - 1;
        continue;
      }
      // Confirmed or not, the next window ends six runs later.
      if (confirmCenterGathered(scan->bits, width, scan->height, runs, s[5], y,
                                &scan->candidates) &&
          afterInRowConfirmation(scan, runs, s[5]) == width) {
        return false;
      }
      mayMatch = bit + 3 < 64 ? mayMatch & (~uint64_t{0} << (bit + 3)) : 0;
      if (bit + 3 > count) *next = first + 2 * (bit + 3);
    }
  }
  return true;
}

}  // namespace

void scanRowByChanges(FinderScan* scan) {
  const int32_t width = scan->width;
  const uint32_t* row = reinterpret_cast<const uint32_t*>(
      matrixRow(scan->bits, width, static_cast<int32_t>(scan->y)));
  scan->searchDone = false;
  const int32_t lastWord = (width - 1) >> 5;
  const uint32_t lastWordMask = (width & 31) != 0 ? (1u << (width & 31)) - 1 : ~0u;

  int32_t starts[kStartsCapacity];
  starts[0] = 0;
  int32_t n = 1;
  // The first window ends four runs after the first black run.
  int32_t next = (row[0] & 1u) != 0 ? 4 : 5;
  uint32_t previous = row[0] << 31;  // no change at pixel 0
  for (int32_t word = 0; word <= lastWord;) {
    // At most kChunkWords words, the last word of the row among them.
    const bool lastChunk = lastWord - word < kChunkWords;
    const int32_t chunkEnd = lastChunk ? lastWord : word + kChunkWords;
    int32_t* end = starts + n;
    for (; word < chunkEnd; ++word) {
      // A word of the colour of the pixel before it holds no change.
      if (row[word] == 0u - (previous >> 31)) continue;
      end = appendChangePositions(colourChanges(row[word], previous), word << 5, end);
      previous = row[word];
    }
    if (lastChunk) {
      // The bits past the width are cut off.
      end =
          appendChangePositions(colourChanges(row[word], previous) & lastWordMask, word << 5, end);
      ++word;
    }
    n = static_cast<int32_t>(end - starts);
    if (!testWindows(scan, starts, n, &next)) return;
    // Keep the starts from the next window's first run on.
    const int32_t drop = next - 4 < n ? next - 4 : n;
    for (int32_t k = drop; k < n; ++k) starts[k - drop] = starts[k];
    n -= drop;
    next -= drop;
  }

  // The last run reaches the width; it ends a window when it is black and the
  // window's first run follows the last restart.
  if (next == n - 1) {
    const int32_t* s = starts + n - 5;
    const int32_t runs[5] = {s[1] - s[0], s[2] - s[1], s[3] - s[2], s[4] - s[3], width - s[4]};
    testRowEnd(scan, runs);
  }
}

}  // namespace kelbar
