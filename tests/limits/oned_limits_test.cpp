// Run measurement, scoring, guards, digits, symbols and whole rows where
// pixel positions, run lengths, counts and widths reach the ends of 32 bits.
// A row is as long as the case says, up to 2^31 - 1 pixels, and accessible
// only from the first pixel a worker may read; counters, ranges, digit buffers
// and outputs are exactly as long as they must be.
//
// The workers' results do not depend on where a row's pixels lie, only on
// the pixels from the first one read to the row's end: each case is compared
// with the ...Scalar definition on the same pixels copied to a short row that
// starts there, its positions moved by where they lie in the long one.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/bit_matrix.h"
#include "limit_cases.h"
#include "oned/guards_and_digits.h"
#include "oned/run_pattern.h"
#include "oned/symbol_decoder.h"
#include "oned/upc_ean_pattern_table.h"
#include "oned/upc_ean_reader.h"
#include "upc_ean_row_generator.h"

namespace kelbar::testing {
namespace {

using Pixels = std::vector<uint8_t>;

// Runs, each the given width, from black (or white) on.
Pixels runs(std::initializer_list<int32_t> widths, bool blackFirst = true) {
  Pixels out;
  bool black = blackFirst;
  for (int32_t w : widths) {
    out.insert(out.end(), static_cast<size_t>(w), black ? 1 : 0);
    black = !black;
  }
  return out;
}

Pixels white(int32_t n) { return Pixels(static_cast<size_t>(n), 0); }

Pixels operator+(Pixels a, const Pixels& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The widths of digit pattern i of upcEanPatternTable, module 2, white first as
// in a left half; then one white pixel, so the fourth run ends inside the row.
Pixels digit(int32_t i) {
  const int32_t* w = upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * i;
  return runs({2 * w[0], 2 * w[1], 2 * w[2], 2 * w[3]}, false);
}

// A row of rowEnd pixels, accessible from `first` on, white but for `tail`,
// which ends at the row's end (and is cut where the row is inaccessible).
struct LongRow {
  LongRow(int32_t rowEnd, int32_t first, const Pixels& tail)
      : row(rowEnd, 1, FencedArray::Fill::kZeroed), first(first) {
    row.open(first, rowEnd);
    const size_t shown = std::min(tail.size(), static_cast<size_t>(rowEnd - first));
    if (shown > 0) {
      std::memcpy(row.bytes() + rowEnd - shown, tail.data() + tail.size() - shown, shown);
    }
    window.assign(row.bytes() + first, row.bytes() + rowEnd);
    window.reserve(window.size() + 1);  // a real pointer even when empty
  }
  FencedArray row;
  int32_t first;
  Pixels window;  // the same pixels from `first` on, in a short row
};

// An int32 array holding exactly `values`.
struct Ints {
  explicit Ints(const std::vector<int32_t>& values)
      : array(static_cast<int64_t>(values.size()), 4) {
    if (!values.empty()) std::memcpy(array.ints(), values.data(), values.size() * 4);
  }
  std::vector<int32_t> values() const {
    return std::vector<int32_t>(array.ints(), array.ints() + array.length());
  }
  OpenArray array;
};

// recordPattern ------------------------------------------------------------

struct RecordPatternCase {
  const char* name;
  int32_t rowEnd;
  int32_t firstPixel;
  Pixels (*tail)();
  int32_t runCount;
};

Pixels noTail() { return {}; }
Pixels threeRuns() { return white(20) + runs({20, 30, 150}); }
Pixels longWhiteRun() { return white(1 << 24) + runs({1}) + white(1); }
Pixels alternating() {
  Pixels p((1 << 24) + 1);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i & 1);
  return p;
}
Pixels narrowRuns() { return runs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 5}); }

const std::vector<RecordPatternCase> kRecordPatternCases = {
    {"lastPixel", kMaxInt, kMaxInt - 1, noTail, 1},
    {"lastPixelTwoRuns", kMaxInt, kMaxInt - 1, noTail, 2},
    {"firstPixelAtRowEnd", kMaxInt, kMaxInt, noTail, 2},
    // The last run cut short by the row's end, and one run too many.
    {"runsToTheEnd", kMaxInt, kMaxInt - 220, threeRuns, 4},
    {"runsToTheEndOneShort", kMaxInt, kMaxInt - 220, threeRuns, 5},
    {"firstPixel2147483632", kMaxInt, kMaxInt - 15, narrowRuns, 3},
    {"firstPixel2147483600", kMaxInt, kMaxInt - 47, narrowRuns, 9},
    {"firstPixel2147483584", kMaxInt, kMaxInt - 63, narrowRuns, 12},
    {"rowEnd1073741824", 1 << 30, (1 << 30) - 60, narrowRuns, 11},
    // A run of 2^24 pixels, and 2^24 + 1 runs of one pixel each.
    {"longRun", kMaxInt, kMaxInt - (1 << 24) - 2, longWhiteRun, 2},
    {"runCount16777217", kMaxInt, kMaxInt - (1 << 24) - 1, alternating, (1 << 24) + 1},
};

class RecordPatternLimits : public ::testing::TestWithParam<RecordPatternCase> {};

TEST_P(RecordPatternLimits, SameRunsAsFromTheRowStart) {
  const RecordPatternCase& c = GetParam();
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(c.rowEnd, 1) +
                          FencedArray::footprint(c.runCount, 4));
  LongRow row(c.rowEnd, c.firstPixel, c.tail());
  ASSERT_TRUE(row.row.reserved());
  const std::vector<int32_t> untouched(static_cast<size_t>(c.runCount), 99);
  std::vector<int32_t> expected = untouched;
  const bool measured = recordPatternScalar(
      row.window.data(), 0, static_cast<int32_t>(row.window.size()), expected.data(), c.runCount);
  forEachForm(recordPatternForms(), Reach::kAllForms, [&](const auto& form) {
    Ints counters(untouched);
    ASSERT_EQ(form.call({row.row, c.firstPixel, c.rowEnd, counters.array, c.runCount}), measured);
    ASSERT_EQ(counters.values(), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, RecordPatternLimits, ::testing::ValuesIn(kRecordPatternCases),
                         caseName<RecordPatternCase>);

// patternMatchVariance -----------------------------------------------------

struct VarianceCase {
  const char* name;
  std::vector<int32_t> counters;
  std::vector<int32_t> pattern;
  int32_t maxBarVariance;
  int32_t score;
};

std::vector<int32_t> repeated(int32_t n, int32_t value) {
  return std::vector<int32_t>(static_cast<size_t>(n), value);
}

const std::vector<VarianceCase> kVarianceCases = {
    // A perfect fit of 7 x 2^22 pixels, whose total x 256 leaves 32 bits.
    {"perfect29360128", {1 << 22, 1 << 22, 3 << 22, 1 << 22, 1 << 22}, {1, 1, 3, 1, 1}, 179, 0},
    // The longest run any row holds, alone and halved.
    {"oneRun2147483647", {kMaxInt}, {1}, 255, 0},
    {"twoRuns2147483647", {1 << 30, (1 << 30) - 1}, {1, 1}, 255, 0},
    // Totals past what a row can hold, and a same-colour pair far apart.
    {"total4294967294", {kMaxInt, kMaxInt}, {1, 1}, 255, kNoMatch},
    {"pair2147483644", {kMaxInt - 2, 1, 1}, {1, 1, 1}, 255, kNoMatch},
    // Widths and tolerances at the top of int32.
    {"width2147483647", {100, 100}, {kMaxInt, 1}, 255, kNoMatch},
    {"widthMinus2147483648", {100, 100}, {kMinInt, 1}, 255, kNoMatch},
    {"maxBarVariance2147483647", {3, 3}, {1, 2}, kMaxInt, 85},
    {"maxBarVarianceMinus2147483648", {3, 3}, {1, 2}, kMinInt, kNoMatch},
    {"runCount4096", repeated(4096, 7), repeated(4096, 1), 179, 0},
};

class VarianceLimits : public ::testing::TestWithParam<VarianceCase> {};

TEST_P(VarianceLimits, Score) {
  const VarianceCase& c = GetParam();
  const Ints counters(c.counters);
  const Ints pattern(c.pattern);
  forEachForm(varianceForms(), Reach::kAllForms, [&](const auto& form) {
    const int32_t runCount = static_cast<int32_t>(c.pattern.size());
    EXPECT_EQ(form.call({counters.array, pattern.array, runCount, c.maxBarVariance}), c.score);
    EXPECT_EQ(pattern.values(), c.pattern);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, VarianceLimits, ::testing::ValuesIn(kVarianceCases),
                         caseName<VarianceCase>);

// matchDigit ---------------------------------------------------------------

struct MatchDigitCase {
  const char* name;
  int32_t rowEnd;
  int32_t firstPixel;
  Pixels (*tail)();
  int32_t patternCount;
};

Pixels digit5ThenWhite() { return digit(5) + white(1); }
Pixels digit5ToTheEnd() { return digit(5); }
Pixels setBDigit7ThenWhite() { return digit(17) + white(1); }

const std::vector<MatchDigitCase> kMatchDigitCases = {
    {"digitEndingAt2147483646", kMaxInt, kMaxInt - 15, digit5ThenWhite, 10},
    {"digitCutByTheRowEnd", kMaxInt, kMaxInt - 14, digit5ToTheEnd, 10},
    {"setBDigitAtTheEnd", kMaxInt, kMaxInt - 15, setBDigit7ThenWhite, 20},
    {"setBDigitAgainstSetA", kMaxInt, kMaxInt - 15, setBDigit7ThenWhite, 10},
    {"firstPixelAtRowEnd", kMaxInt, kMaxInt, noTail, 20},
    {"rowEnd1073741824", 1 << 30, (1 << 30) - 15, digit5ThenWhite, 20},
};

class MatchDigitLimits : public ::testing::TestWithParam<MatchDigitCase> {};

TEST_P(MatchDigitLimits, SameDigitAsFromTheRowStart) {
  const MatchDigitCase& c = GetParam();
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(c.rowEnd, 1) + FencedArray::footprint(2, 4));
  LongRow row(c.rowEnd, c.firstPixel, c.tail());
  ASSERT_TRUE(row.row.reserved());
  std::vector<int32_t> expected = {-9, -9};
  const int32_t index = matchDigitScalar(row.window.data(), static_cast<int32_t>(row.window.size()),
                                         0, c.patternCount, expected.data());
  if (index >= 0) {
    expected[0] += c.firstPixel;
    expected[1] += c.firstPixel;
  }
  forEachForm(matchDigitForms(), Reach::kAllForms, [&](const auto& form) {
    Ints range({-9, -9});
    ASSERT_EQ(form.call({row.row, c.rowEnd, c.firstPixel, c.patternCount, range.array}), index);
    ASSERT_EQ(range.values(), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, MatchDigitLimits, ::testing::ValuesIn(kMatchDigitCases),
                         caseName<MatchDigitCase>);

// locateGuard --------------------------------------------------------------

// A guard whose runs are not all one module, so it takes the general score.
const int32_t kWideMiddleGuard[] = {1, 2, 1};

struct LocateGuardCase {
  const char* name;
  int32_t rowEnd;
  int32_t firstPixel;
  Pixels (*tail)();
  bool whiteFirst;
  const int32_t* pattern;
  int32_t patternLength;
};

Pixels startGuardThenWhite() { return white(80) + runs({2, 2, 2}) + white(1); }
Pixels startGuardToTheEnd() { return white(80) + runs({2, 2, 2}); }
Pixels middleGuardThenBlack() { return runs({3, 2, 2, 2, 2, 2, 1}); }
Pixels upcEEndGuardThenWhite() { return runs({2, 2, 2, 2, 2, 2}, false) + white(1); }
Pixels wideGuardThenWhite() { return white(7) + runs({3, 6, 3}) + white(1); }
Pixels guardAfterLongWhite() { return white(1 << 24) + runs({3, 3, 3}) + white(2); }

const std::vector<LocateGuardCase> kLocateGuardCases = {
    {"startGuardEndingAt2147483646", kMaxInt, kMaxInt - 100, startGuardThenWhite, false,
     upcEanPatternTable + kOuterGuard, kOuterGuardLength},
    {"startGuardCutByTheRowEnd", kMaxInt, kMaxInt - 100, startGuardToTheEnd, false,
     upcEanPatternTable + kOuterGuard, kOuterGuardLength},
    {"middleGuardAtTheEnd", kMaxInt, kMaxInt - 14, middleGuardThenBlack, true,
     upcEanPatternTable + kMiddleGuard, kMiddleGuardLength},
    {"upcEEndGuardAtTheEnd", kMaxInt, kMaxInt - 13, upcEEndGuardThenWhite, true,
     upcEanPatternTable + kUpcEEndGuard, kUpcEEndGuardLength},
    {"wideGuardAtTheEnd", kMaxInt, kMaxInt - 20, wideGuardThenWhite, false, kWideMiddleGuard, 3},
    {"guardAfter16777216White", kMaxInt, kMaxInt - (1 << 24) - 11, guardAfterLongWhite, false,
     upcEanPatternTable + kOuterGuard, kOuterGuardLength},
    {"firstPixelAtRowEnd", kMaxInt, kMaxInt, noTail, false, upcEanPatternTable + kOuterGuard,
     kOuterGuardLength},
    {"rowEnd1073741824", 1 << 30, (1 << 30) - 100, startGuardThenWhite, false,
     upcEanPatternTable + kOuterGuard, kOuterGuardLength},
};

class LocateGuardLimits : public ::testing::TestWithParam<LocateGuardCase> {};

TEST_P(LocateGuardLimits, SameGuardAsFromTheRowStart) {
  const LocateGuardCase& c = GetParam();
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(c.rowEnd, 1) + FencedArray::footprint(2, 4));
  LongRow row(c.rowEnd, c.firstPixel, c.tail());
  ASSERT_TRUE(row.row.reserved());
  std::vector<int32_t> expected = {-9, -9};
  const bool found =
      locateGuardScalar(row.window.data(), static_cast<int32_t>(row.window.size()), 0, c.whiteFirst,
                        c.pattern, c.patternLength, expected.data());
  if (found) {
    expected[0] += c.firstPixel;
    expected[1] += c.firstPixel;
  }
  forEachForm(locateGuardForms(), Reach::kAllForms, [&](const auto& form) {
    Ints range({-9, -9});
    ASSERT_EQ(form.call({row.row, c.rowEnd, c.firstPixel, c.whiteFirst, c.pattern, c.patternLength,
                         range.array}),
              found);
    ASSERT_EQ(range.values(), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, LocateGuardLimits, ::testing::ValuesIn(kLocateGuardCases),
                         caseName<LocateGuardCase>);

// decodeSymbol -------------------------------------------------------------

struct Symbol {
  UpcEanSymbology symbology;
  const char* digits;
  int32_t format;
};

// Digits without the check digit, which the drawing adds.
const Symbol kEan13 = {UpcEanSymbology::kEan13, "590123412345", kFormatEan13};
const Symbol kEan8 = {UpcEanSymbology::kEan8, "9638507", kFormatEan8};
const Symbol kUpcE = {UpcEanSymbology::kUpcE, "0123456", kFormatUpcE};
const Symbol kUpcA = {UpcEanSymbology::kUpcA, "36000291452", kFormatUpcA};

// The symbol at module width 2 with `before` and `after` white pixels.
Pixels drawn(const Symbol& s, int32_t before, int32_t after, bool mirrored = false) {
  UpcEanRowLayout layout;
  layout.moduleWidth = 2;
  layout.quietBefore = before;
  layout.quietAfter = after;
  layout.mirrored = mirrored;
  return drawUpcEanRow(s.symbology, s.digits, layout);
}

struct DecodeSymbolCase {
  const char* name;
  int32_t rowEnd;
  Symbol symbol;
  int32_t quietAfter;  // white pixels between the end guard and the row's end
};

const std::vector<DecodeSymbolCase> kDecodeSymbolCases = {
    {"ean13QuietZoneCutTo1", kMaxInt, kEan13, 1},   {"ean13WholeQuietZone", kMaxInt, kEan13, 6},
    {"ean8EndGuardAtTheRowEnd", kMaxInt, kEan8, 0}, {"upcEQuietZoneCutTo3", kMaxInt, kUpcE, 3},
    {"ean8RowEnd1073741824", 1 << 30, kEan8, 2},
};

class DecodeSymbolLimits : public ::testing::TestWithParam<DecodeSymbolCase> {};

constexpr int32_t kDigitSlots = 13;

TEST_P(DecodeSymbolLimits, SameSymbolAsFromTheRowStart) {
  const DecodeSymbolCase& c = GetParam();
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(c.rowEnd, 1) +
                          FencedArray::footprint(kDigitSlots, 2));
  const Pixels symbol = drawn(c.symbol, 0, c.quietAfter);
  // The first digit begins behind the start guard, three modules in; nothing
  // before it may be read.
  const int32_t symbolStart = c.rowEnd - static_cast<int32_t>(symbol.size());
  const int32_t firstPixel = symbolStart + 6;
  LongRow row(c.rowEnd, firstPixel, symbol);
  ASSERT_TRUE(row.row.reserved());
  std::u16string expected(kDigitSlots, u'?');
  int32_t rightX = decodeSymbolScalar(row.window.data(), static_cast<int32_t>(row.window.size()),
                                      c.symbol.format, 0, &expected[0]);
  if (rightX >= 0) rightX += firstPixel;
  forEachForm(decodeSymbolForms(), Reach::kAllForms, [&](const auto& form) {
    OpenArray digits(kDigitSlots, 2);
    char16_t* slots = reinterpret_cast<char16_t*>(digits.bytes());
    for (int32_t k = 0; k < kDigitSlots; ++k) slots[k] = u'?';
    ASSERT_EQ(form.call({row.row, c.rowEnd, c.symbol.format, firstPixel, digits}), rightX);
    ASSERT_EQ(std::u16string(slots, kDigitSlots), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, DecodeSymbolLimits, ::testing::ValuesIn(kDecodeSymbolCases),
                         caseName<DecodeSymbolCase>);

// decodeRow ----------------------------------------------------------------

struct DecodeRowCase {
  const char* name;
  int32_t width;
  Symbol symbol;
  bool mirrored;       // drawn mirrored at the row's start, else forwards at its end
  int32_t quietAfter;  // white pixels after the symbol, in reading order
  bool tryReverse;
  Reach reach;
};

const std::vector<DecodeRowCase> kDecodeRowCases = {
    // 2^31 - 1 pixels, the symbol read in the first pass at the very end.
    {"width2147483647", kMaxInt, kEan13, false, 1, true, Reach::kFastKernels},
    {"width16777259Mirrored", (1 << 24) + 43, kEan8, true, 2, true, Reach::kAllForms},
    {"width16777216UpcA", 1 << 24, kUpcA, false, 7, false, Reach::kAllForms},
    // The end guard on the last pixel: nothing, in either pass.
    {"width16777216EndGuardAtTheRowEnd", 1 << 24, kUpcE, false, 0, true, Reach::kAllForms},
};

class DecodeRowLimits : public ::testing::TestWithParam<DecodeRowCase> {};

constexpr int32_t kResultSlots = 16;

TEST_P(DecodeRowLimits, SameResultAsTheSymbolAlone) {
  const DecodeRowCase& c = GetParam();
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(c.width, 1) +
                          FencedArray::footprint(kResultSlots, 4));
  Pixels symbol = drawn(c.symbol, 30, c.quietAfter, c.mirrored);
  const int32_t place = c.mirrored ? 0 : c.width - static_cast<int32_t>(symbol.size());
  std::vector<int32_t> expected(kResultSlots, -7);
  Pixels alone = symbol;
  const bool found = decodeRowScalar(alone.data(), static_cast<int32_t>(alone.size()), 15,
                                     c.tryReverse, expected.data());
  if (found) {
    expected[1] += place;
    expected[2] += place;
  }
  forEachForm(decodeRowForms(), c.reach, [&](const auto& form) {
    OpenArray row(c.width, 1);
    ASSERT_TRUE(row.reserved());
    std::memcpy(row.bytes() + place, symbol.data(), symbol.size());
    Ints output(std::vector<int32_t>(kResultSlots, -7));
    ASSERT_EQ(form.call({row, 15, c.tryReverse, output.array}), found);
    ASSERT_EQ(output.values(), expected);
    // A row read in its first pass is unchanged; one mirrored stays mirrored.
    const bool mirroredRow = c.tryReverse && (c.mirrored || !found);
    const int32_t now = mirroredRow ? c.width - place - static_cast<int32_t>(symbol.size()) : place;
    Pixels there(row.bytes() + now, row.bytes() + now + symbol.size());
    if (mirroredRow) std::reverse(there.begin(), there.end());
    ASSERT_EQ(there, symbol);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, DecodeRowLimits, ::testing::ValuesIn(kDecodeRowCases),
                         caseName<DecodeRowCase>);

// decodeMatrixRow ----------------------------------------------------------

struct DecodeMatrixRowCase {
  const char* name;
  int32_t width;
  int32_t y;      // the row decoded; only its words are accessible
  bool mirrored;  // the symbol drawn mirrored at the row's start, else forwards at its end
  int32_t quietAfter;
};

const std::vector<DecodeMatrixRowCase> kDecodeMatrixRowCases = {
    // 2^26 words in one row, the symbol in its last pixels.
    {"width2147483647", kMaxInt, 0, false, 1},
    // Ten words a row, the last ending 7 words before 2^31 - 1, read mirrored.
    {"row214748363OfWidth320", 320, 214748363, true, 3},
    {"row16777216OfWidth1000", 1000, 1 << 24, false, 5},
};

class DecodeMatrixRowLimits : public ::testing::TestWithParam<DecodeMatrixRowCase> {};

// The packed row gives what the same pixels give in a byte row of their own.
TEST_P(DecodeMatrixRowLimits, SameResultAsTheRowDecoder) {
  const DecodeMatrixRowCase& c = GetParam();
  const int64_t rowWords = matrixRowWords(c.width);
  const int64_t words = (int64_t{c.y} + 1) * rowWords;
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(words, 4) +
                          FencedArray::footprint(kResultSlots, 4));
  const Pixels symbol = drawn(kEan13, 30, c.quietAfter, c.mirrored);
  const int32_t place = c.mirrored ? 0 : c.width - static_cast<int32_t>(symbol.size());
  std::vector<int32_t> expected(kResultSlots, -7);
  Pixels alone = symbol;
  const bool found = decodeRowScalar(alone.data(), static_cast<int32_t>(alone.size()), kAllFormats,
                                     true, expected.data());
  ASSERT_TRUE(found);
  // Positions mirror back within the symbol's own span, wherever the row ends.
  expected[kResultLeftX] += place;
  expected[kResultRightX] += place;
  FencedArray bits(words, 4, FencedArray::Fill::kZeroed);
  ASSERT_TRUE(bits.reserved());
  const int64_t first = int64_t{c.y} * rowWords;
  bits.open(first, words);
  uint32_t* row = reinterpret_cast<uint32_t*>(bits.ints()) + first;
  for (size_t k = 0; k < symbol.size(); ++k) {
    const int64_t x = place + static_cast<int64_t>(k);
    if (symbol[k] != 0) row[x >> 5] |= uint32_t{1} << (x & 31);
  }
  Ints output(std::vector<int32_t>(kResultSlots, -7));
  ASSERT_TRUE(decodeMatrixRow(bits.ints(), c.width, c.y, kAllFormats, true, output.array.ints()));
  ASSERT_EQ(output.values(), expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, DecodeMatrixRowLimits, ::testing::ValuesIn(kDecodeMatrixRowCases),
                         caseName<DecodeMatrixRowCase>);

}  // namespace
}  // namespace kelbar::testing
