#include "binarizer/binarizer.h"

#include <cstddef>

namespace kelbar {

namespace {

constexpr int32_t kBuckets = 32;
constexpr int32_t kBucketShift = 3;  // 8 luminance values per bucket

// The black point from the 32-bucket histogram: the valley between its two
// main peaks, times 8, or -1 when the peaks are at most two buckets apart.
int32_t histogramBlackPoint(const int32_t (&count)[kBuckets]) {
  int32_t firstPeak = 0;
  int32_t tallestCount = 0;
  for (int32_t b = 0; b < kBuckets; ++b) {
    if (count[b] > tallestCount) {
      firstPeak = b;
      tallestCount = count[b];
    }
  }

  // Scores in 64 bits: count x distance^2 and the valley score (up to
  // 4410 x width) would overflow 32 bits for very long rows.
  int32_t secondPeak = 0;
  int64_t bestPeakScore = 0;
  for (int32_t b = 0; b < kBuckets; ++b) {
    const int64_t distance = b - firstPeak;
    const int64_t score = count[b] * distance * distance;
    if (score > bestPeakScore) {
      secondPeak = b;
      bestPeakScore = score;
    }
  }

  const int32_t low = firstPeak > secondPeak ? secondPeak : firstPeak;
  const int32_t high = firstPeak > secondPeak ? firstPeak : secondPeak;
  if (high - low <= 2) return -1;

  // Downwards with a strict test, so a tie goes to the higher bucket.
  int32_t valley = high - 1;
  int64_t bestValleyScore = -1;
  for (int32_t x = high - 1; x > low; --x) {
    const int64_t fromLow = x - low;
    const int64_t score = fromLow * fromLow * (high - x) * (tallestCount - count[x]);
    if (score > bestValleyScore) {
      valley = x;
      bestValleyScore = score;
    }
  }
  return valley << kBucketShift;
}

}  // namespace

void binarizeRow(int32_t width, const uint8_t* luminances, int32_t offset, int32_t stride,
                 uint8_t* row) {
  // A width below 1 has no row to write.
  if (width < 1) return;
  // offset + k * stride in ptrdiff_t: the product may leave 32 bits on the way
  // to an index that is inside the array.
  const uint8_t* samples = luminances + offset;
  const ptrdiff_t step = stride;

  int32_t count[kBuckets] = {};
  for (int32_t k = 0; k < width; ++k) {
    ++count[samples[k * step] >> kBucketShift];
  }
  const int32_t blackPoint = histogramBlackPoint(count);

  // Sharpen each inner pixel against its neighbours: black when
  // (4 * centre - left - right) >> 1, an arithmetic halving, is below the black point.
  if (width >= 3) {
    int32_t left = samples[0];
    int32_t centre = samples[step];
    for (int32_t k = 1; k < width - 1; ++k) {
      const int32_t right = samples[(k + 1) * step];
      const int32_t sharpened = (4 * centre - left - right) >> 1;
      row[k] = sharpened < blackPoint ? 1 : 0;
      left = centre;
      centre = right;
    }
  }
  row[0] = 0;
  row[width - 1] = 0;
}

}  // namespace kelbar
