/*
 * Binarizes a frame, then decodes single rows until enough distinct rows agree on format and
 * digits. Each row that reads is tallied and followed by probes of nearby rows, and tallies last
 * for the whole scan, so rows far apart can confirm each other. The member buffers are overwritten
 * by each scan, so one object must not scan two frames at once.
 */
#include "linear_frame_path.h"

#include <algorithm>
#include <cstdlib>

#include "binarizer/binarizer.h"
#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "oned/upc_ean_reader.h"

namespace kelbar {
namespace bench {

namespace {

constexpr int32_t kAllFormats = kFormatEan13 | kFormatUpcA | kFormatEan8 | kFormatUpcE;
// Probe rows lie at least the read's width over this apart, as in the scanner.
constexpr int32_t kConfirmWidthDivisor = 6;

std::string digitsOf(const int32_t* result) {
  const int32_t count = result[0] == kFormatEan13 ? 13 : result[0] == kFormatUpcA ? 12 : 8;
  std::string digits;
  for (int32_t i = 0; i < count; ++i) digits += static_cast<char>('0' + result[3 + i]);
  return digits;
}

}  // namespace

LinearRead LinearFramePath::scan(const uint8_t* luminance, int32_t width, int32_t height) {
  // A frame under 8 pixels on a side has no whole block; one byte keeps the buffer from being
  // empty.
  scratch_.resize(std::max<size_t>(1, static_cast<size_t>(width >> 3) * (height >> 3)));
  matrix_.resize(static_cast<size_t>(matrixRowWords(width)) * height);
  row_.resize(width);
  binarizeEntireImage(width, height, luminance, scratch_.data(), matrix_.data());

  LinearRead read;
  auto decodeLine = [&](int32_t y, int32_t* result) {
    ++read.linesDecoded;
    getMatrixRow(matrix_.data(), width, y, row_.data());
    return decodeRow(row_.data(), width, kAllFormats, true, result);
  };

  // Reads so far, by format and digits, with the rows that gave them.
  struct Tally {
    int32_t format;
    std::string digits;
    std::vector<int32_t> rows;
  };
  std::vector<Tally> tallies;
  // Returns an index, not a reference, because a later push_back may move the tallies.
  auto record = [&](const int32_t* result, int32_t y) -> size_t {
    const std::string digits = digitsOf(result);
    for (size_t t = 0; t < tallies.size(); ++t) {
      if (tallies[t].format != result[0] || tallies[t].digits != digits) continue;
      std::vector<int32_t>& rows = tallies[t].rows;
      // A probe can land on a row already decoded, which must not confirm itself.
      if (std::find(rows.begin(), rows.end(), y) == rows.end()) rows.push_back(y);
      return t;
    }
    tallies.push_back({result[0], digits, {y}});
    return tallies.size() - 1;
  };

  const int32_t count = std::min(options_.rows, height);
  // With 15 rows at height 720 the step is 45, giving rows 360, 315, 405, 270 and so on.
  const int32_t step = std::max(1, height / (count + 1));
  const int32_t middle = height / 2;
  int32_t scanned = 0;
  for (int32_t i = 0; scanned < count && i < 2 * height + 2; ++i) {
    const int32_t offset = ((i + 1) / 2) * step;
    const int32_t y = (i & 1) == 0 ? middle + offset : middle - offset;
    if (y < 0 || y >= height) continue;
    ++scanned;
    int32_t result[kRowDecodeResultSize];
    if (!decodeLine(y, result)) continue;
    const size_t tally = record(result, y);
    const int32_t readWidth = std::abs(result[2] - result[1]);
    // A read 665 pixels wide at row 360 gives a gap of 110 and probes 470, 250, 580 and 140.
    const int32_t gap = std::max({1, options_.confirmGap, readWidth / kConfirmWidthDivisor});
    const int32_t probes[4] = {y + gap, y - gap, y + 2 * gap, y - 2 * gap};
    for (int32_t p = 0; p < 4; ++p) {
      if (static_cast<int32_t>(tallies[tally].rows.size()) >= options_.confirmRows) break;
      if (probes[p] < 0 || probes[p] >= height) continue;
      int32_t again[kRowDecodeResultSize];
      // Different digits go to a tally of their own and do not confirm this read.
      if (decodeLine(probes[p], again)) record(again, probes[p]);
    }
    if (static_cast<int32_t>(tallies[tally].rows.size()) >= options_.confirmRows) {
      read.format = tallies[tally].format;
      read.digits = tallies[tally].digits;
      return read;
    }
  }
  // Without agreement only linesDecoded is filled in; format stays 0.
  return read;
}

}  // namespace bench
}  // namespace kelbar
