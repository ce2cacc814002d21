#pragma once
// The steps of UPC/EAN row decoding, written once over a run reader (see
// oned/pixel_runs.h) and a scoring:
//   Scoring::kDefinition  every window scored by patternMatchVariance, every
//                         attempt made: the definition the public ...Scalar
//                         workers are, over the pixel reader;
//   Scoring::kShortcuts   the exact shortcuts of oned/digit_and_guard_scores.h;
//                         start guards found with their quiet zone in one
//                         forward pass, from mark to mark over a run list of
//                         the whole row; EAN-8 and UPC-E attempts that replay
//                         the EAN-13 attempt's left-half digits, or are left
//                         out where it already failed on them.
// The public workers are these templates over a reader and a scoring; this
// header is theirs alone.
#include <cstdint>
#include <cstring>

#include "oned/check_digit.h"
#include "oned/digit_and_guard_scores.h"
#include "oned/run_list.h"
#include "oned/run_pattern.h"
#include "oned/symbol_decoder.h"
#include "oned/upc_ean_pattern_table.h"
#include "oned/upc_ean_reader.h"

namespace kelbar {

enum class Scoring { kDefinition, kShortcuts };

constexpr int32_t kMaxGuardRuns = 10;
static_assert(kMaxGuardRuns <= kPairwiseRuns, "guards are scored pair by pair");

template <typename Runs>
bool recordPatternOver(Runs& runs, int32_t firstPixel, int32_t rowEnd, int32_t* counters,
                       int32_t runCount) {
  if (runCount < 1 || firstPixel < 0 || firstPixel >= rowEnd) return false;
  for (int32_t k = 0; k < runCount; ++k) counters[k] = 0;
  auto walk = runs.walk(firstPixel, rowEnd);
  int32_t x = firstPixel;
  for (int32_t p = 0;; ++p) {
    const int32_t end = walk.end();
    counters[p] = end - x;
    // The row's end cuts the last run short; any earlier run is a failure.
    if (end == rowEnd) return p == runCount - 1;
    // The pixel at end begins the run after this one.
    if (p + 1 == runCount) return true;
    x = end;
    walk.next();
  }
}

// Whether every pixel of [from, to) is white.
template <typename Runs>
bool allWhite(Runs& runs, int32_t from, int32_t to) {
  return from >= to || (!runs.black(from) && runs.runEnd(from, to) == to);
}

template <Scoring kScoring, typename Runs>
int32_t matchDigitOver(Runs& runs, int32_t rowEnd, int32_t firstPixel, int32_t patternCount,
                       int32_t* range) {
  int32_t counters[kDigitPatternWidths];
  if (!recordPatternOver(runs, firstPixel, rowEnd, counters, kDigitPatternWidths)) return -1;
  const int32_t count = patternCount < kAllDigitPatternCount ? patternCount : kAllDigitPatternCount;
  int32_t bestScore = kMaxAverageVariance;
  int32_t bestIndex = -1;
  // Strictly better only: set A wins a tie with set B.
  if (kScoring == Scoring::kShortcuts) {
    const DigitScreen screen(counters);
    uint32_t candidates = count > 0 ? screen.admitted() & ((uint32_t{1} << count) - 1) : 0;
    for (; candidates != 0; candidates &= candidates - 1) {
      const int32_t i = __builtin_ctz(candidates);
      const int32_t score =
          screen.score(upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * i);
      if (score < bestScore) {
        bestScore = score;
        bestIndex = i;
      }
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t* pattern = upcEanPatternTable + kDigitPatterns + kDigitPatternWidths * i;
      const int32_t score =
          shortPatternMatchVariance(counters, pattern, kDigitPatternWidths, kMaxSingleVariance);
      if (score < bestScore) {
        bestScore = score;
        bestIndex = i;
      }
    }
  }
  if (bestIndex < 0) return -1;
  range[0] = firstPixel;
  range[1] = firstPixel + counters[0] + counters[1] + counters[2] + counters[3];
  return bestIndex;
}

// locateGuardOver for the three-run unit guard from x, the first pixel of the
// guard's colour, with the window held in three counters.
template <typename Runs>
bool locateThreeRunGuard(Runs& runs, int32_t rowEnd, int32_t x, int32_t* range) {
  int32_t widths[3];
  int32_t guardStart = x;
  auto walk = runs.walk(x, rowEnd);
  int32_t end = walk.end();
  widths[0] = end - x;
  for (;;) {
    for (int32_t k = 1; k < 3; ++k) {
      if (end == rowEnd) return false;
      x = end;
      walk.next();
      end = walk.end();
      widths[k] = end - x;
    }
    if (end == rowEnd) return false;
    if (fitsUnitGuard<3>(widths)) {
      range[0] = guardStart;
      range[1] = end;
      return true;
    }
    guardStart += widths[0] + widths[1];
    widths[0] = widths[2];
  }
}

// Whether a full window fits the guard: the specialised test for the unit
// guards with the shortcuts, the exact score otherwise.
template <Scoring kScoring>
bool windowFitsGuard(const int32_t* counters, const int32_t* pattern, int32_t patternLength,
                     int32_t unitGuard) {
  if (kScoring == Scoring::kShortcuts) {
    if (unitGuard == 3) return fitsUnitGuard<3>(counters);
    if (unitGuard == 5) return fitsUnitGuard<5>(counters);
    if (unitGuard == 6) return fitsUnitGuard<6>(counters);
  }
  return shortPatternMatchVariance(counters, pattern, patternLength, kMaxSingleVariance) <
         kMaxAverageVariance;
}

template <Scoring kScoring, typename Runs>
bool locateGuardOver(Runs& runs, int32_t rowEnd, int32_t firstPixel, bool whiteFirst,
                     const int32_t* pattern, int32_t patternLength, int32_t* range) {
  if (patternLength < 2 || patternLength > kMaxGuardRuns || firstPixel < 0) return false;
  // The guard's first run has the colour whiteFirst names.
  const bool firstBlack = !whiteFirst;
  int32_t x = firstPixel;
  if (x < rowEnd && runs.black(x) != firstBlack) x = runs.runEnd(x, rowEnd);
  if (x >= rowEnd) return false;

  const int32_t unitGuard = unitGuardLength(pattern, patternLength);
  if (kScoring == Scoring::kShortcuts && unitGuard == 3) {
    return locateThreeRunGuard(runs, rowEnd, x, range);
  }
  int32_t counters[kMaxGuardRuns] = {};
  int32_t guardStart = x;
  int32_t p = 0;
  auto walk = runs.walk(x, rowEnd);
  for (;;) {
    const int32_t end = walk.end();
    counters[p] = end - x;
    if (end == rowEnd) return false;
    // The colour changes at end.
    if (p == patternLength - 1) {
      // A window is scored only once the pixel after its last run is seen.
      if (windowFitsGuard<kScoring>(counters, pattern, patternLength, unitGuard)) {
        range[0] = guardStart;
        range[1] = end;
        return true;
      }
      // Drop two runs, so that the window still opens with the first colour.
      guardStart += counters[0] + counters[1];
      // The counters past the window hold 0, so a shift of the whole array
      // clears the last two of the window.
      for (int32_t k = 2; k < kMaxGuardRuns; ++k) counters[k - 2] = counters[k];
      counters[kMaxGuardRuns - 2] = 0;
      counters[kMaxGuardRuns - 1] = 0;
      p = patternLength - 2;
    } else {
      ++p;
    }
    x = end;
    walk.next();
  }
}

namespace symbol_steps {

constexpr int32_t kHalfDigits = 6;

// The first digits that the EAN-13 attempt from a start guard matched against
// all 20 patterns, with where each ended. The UPC-E attempt from the same
// guard begins with the same six measurements against the same patterns, and
// EAN-8 with four of them against set A alone: a set-A best is still the best
// there, a set-B one is matched again. With the shortcuts only.
struct LeftDigits {
  bool replay = false;  // false while the EAN-13 attempt records
  int32_t count = 0;
  int32_t index[kHalfDigits];
  int32_t end[kHalfDigits];
};

// Where the digits of a symbol end, and the width of the last one.
struct DigitsEnd {
  int32_t x;
  int32_t lastWidth;
  int32_t matched;   // digits matched so far
  LeftDigits* left;  // or nullptr
};

// The digit from end->x against patternCount patterns, its end in *next; -1
// when none matches.
template <Scoring kScoring, typename Runs>
int32_t nextDigit(Runs& runs, int32_t rowEnd, int32_t patternCount, const DigitsEnd* end,
                  int32_t* next) {
  LeftDigits* left = end->left;
  const int32_t place = end->matched;
  if (left != nullptr && left->replay && place < left->count) {
    *next = left->end[place];
    if (left->index[place] < patternCount) return left->index[place];
  }
  int32_t range[2];
  const int32_t index = matchDigitOver<kScoring>(runs, rowEnd, end->x, patternCount, range);
  if (index < 0) return -1;
  *next = range[1];
  if (left != nullptr && !left->replay && place < kHalfDigits && place == left->count) {
    left->index[place] = index;
    left->end[place] = range[1];
    left->count = place + 1;
  }
  return index;
}

// Reads count digits from x into digits[0 .. count - 1]; with parityMask it
// matches against both sets and sets one mask bit per set-B digit, first digit
// highest. False when a digit does not match.
template <Scoring kScoring, typename Runs>
bool readDigits(Runs& runs, int32_t rowEnd, int32_t count, char16_t* digits, int32_t* parityMask,
                DigitsEnd* end) {
  const int32_t patternCount = parityMask ? kAllDigitPatternCount : kSetADigitPatternCount;
  for (int32_t i = 0; i < count; ++i) {
    int32_t next = 0;
    const int32_t index = nextDigit<kScoring>(runs, rowEnd, patternCount, end, &next);
    if (index < 0) return false;
    digits[i] = static_cast<char16_t>(u'0' + index % kSetADigitPatternCount);
    if (parityMask) *parityMask = (*parityMask << 1) | (index >= kSetADigitPatternCount ? 1 : 0);
    end->lastWidth = next - end->x;
    end->x = next;
    end->matched += 1;
  }
  return true;
}

template <Scoring kScoring, typename Runs>
bool skipMiddleGuard(Runs& runs, int32_t rowEnd, DigitsEnd* end) {
  int32_t range[2];
  if (!locateGuardOver<kScoring>(runs, rowEnd, end->x, true, upcEanPatternTable + kMiddleGuard,
                                 kMiddleGuardLength, range)) {
    return false;
  }
  end->x = range[1];
  // The digits after the middle guard are no left-half digits.
  end->left = nullptr;
  return true;
}

template <Scoring kScoring, typename Runs>
bool decodeEan13Digits(Runs& runs, int32_t rowEnd, char16_t* digits, DigitsEnd* end) {
  int32_t parityMask = 0;
  if (!readDigits<kScoring>(runs, rowEnd, kHalfDigits, digits + 1, &parityMask, end)) return false;
  // The first digit is carried only by the parity of the left half.
  int32_t first = 0;
  while (first < 10 && upcEanPatternTable[kEan13FirstDigitParity + first] != parityMask) ++first;
  if (first == 10) return false;
  digits[0] = static_cast<char16_t>(u'0' + first);
  return skipMiddleGuard<kScoring>(runs, rowEnd, end) &&
         readDigits<kScoring>(runs, rowEnd, kHalfDigits, digits + 7, nullptr, end);
}

template <Scoring kScoring, typename Runs>
bool decodeEan8Digits(Runs& runs, int32_t rowEnd, char16_t* digits, DigitsEnd* end) {
  return readDigits<kScoring>(runs, rowEnd, 4, digits, nullptr, end) &&
         skipMiddleGuard<kScoring>(runs, rowEnd, end) &&
         readDigits<kScoring>(runs, rowEnd, 4, digits + 4, nullptr, end);
}

template <Scoring kScoring, typename Runs>
bool decodeUpcEDigits(Runs& runs, int32_t rowEnd, char16_t* digits, DigitsEnd* end) {
  int32_t parityMask = 0;
  if (!readDigits<kScoring>(runs, rowEnd, kHalfDigits, digits + 1, &parityMask, end)) return false;
  // Number system and check digit are carried only by the parity.
  for (int32_t entry = 0; entry < 20; ++entry) {
    if (upcEanPatternTable[kUpcEParity + entry] == parityMask) {
      digits[0] = static_cast<char16_t>(u'0' + entry / 10);
      digits[7] = static_cast<char16_t>(u'0' + entry % 10);
      return true;
    }
  }
  return false;
}

}  // namespace symbol_steps

// digitsMatched, when given, receives how many digits matched before the
// decode ended, whether it failed or not; left, when given, records the
// left-half digits or replays them (see LeftDigits).
template <Scoring kScoring, typename Runs>
int32_t decodeSymbolOver(Runs& runs, int32_t rowEnd, int32_t format, int32_t firstPixel,
                         char16_t* digits, int32_t* digitsMatched = nullptr,
                         symbol_steps::LeftDigits* left = nullptr) {
  using namespace symbol_steps;
  DigitsEnd end = {firstPixel, 0, 0, left};
  bool decoded = false;
  if (format == kFormatEan13) {
    decoded = decodeEan13Digits<kScoring>(runs, rowEnd, digits, &end);
  } else if (format == kFormatEan8) {
    decoded = decodeEan8Digits<kScoring>(runs, rowEnd, digits, &end);
  } else if (format == kFormatUpcE) {
    decoded = decodeUpcEDigits<kScoring>(runs, rowEnd, digits, &end);
  }
  if (digitsMatched != nullptr) *digitsMatched = end.matched;
  if (!decoded) return -1;

  int32_t guard[2];
  const bool upcE = format == kFormatUpcE;
  const bool guardFound =
      upcE
          ? locateGuardOver<kScoring>(runs, rowEnd, end.x, true, upcEanPatternTable + kUpcEEndGuard,
                                      kUpcEEndGuardLength, guard)
          : locateGuardOver<kScoring>(runs, rowEnd, end.x, false, upcEanPatternTable + kOuterGuard,
                                      kOuterGuardLength, guard);
  if (!guardFound) return -1;

  // The quiet zone behind the end guard is as wide as the guard, cut short by
  // the row's end.
  const int32_t guardWidth = guard[1] - guard[0];
  const int32_t quietEnd = guardWidth < rowEnd - guard[1] ? guard[1] + guardWidth : rowEnd;
  if (!allWhite(runs, guard[1], quietEnd)) return -1;

  const bool checked = upcE ? upcECheckDigitHolds(digits)
                            : checkDigitHolds(digits, upcEanPatternTable[kSymbolLength + format]);
  if (!checked) return -1;

  // Usually the end guard's centre; the digit-width term takes over when the
  // guard lies far from the last digit or its runs are unusually wide.
  const int64_t byDigit = int64_t{end.x} + (upcE ? end.lastWidth : end.lastWidth >> 1);
  const int64_t guardCentre = (int64_t{guard[0]} + guard[1]) >> 1;
  return static_cast<int32_t>(byDigit < guardCentre ? byDigit : guardCentre);
}

namespace row_steps {

// Digits measured before the middle guard of EAN-8, and in all of UPC-E.
constexpr int32_t kEan8HalfDigits = 4;
constexpr int32_t kUpcEDigits = 6;

// Writes a RowDecodeResult. EAN-13 and UPC-A report all 13 slots of the
// buffer (after UPC-A's shift, slot 12 repeats its check digit); digit slots
// beyond the format's digits (11-15 after EAN-8 and UPC-E) are 0, whatever an
// earlier attempt left in the buffer.
inline bool report(int32_t format, int32_t leftX, int32_t rightX, const char16_t* digits,
                   int32_t* output) {
  const int32_t reported = format == kFormatUpcA ? kMaxSymbolDigits : symbolDigitCount(format);
  output[kResultFormat] = format;
  output[kResultLeftX] = leftX;
  output[kResultRightX] = rightX;
  for (int32_t i = 0; i < kMaxSymbolDigits; ++i) {
    output[kResultDigits + i] = i < reported ? digits[i] - u'0' : 0;
  }
  return true;
}

}  // namespace row_steps

// The start guards with a white leading quiet zone, one after another, as the
// definition finds them: each search begins at the end of the guard before
// (searchStart, 0 at first or a guard's end, which is where a white run
// begins), and a guard whose zone is not white is passed over. Without going
// back over the row: the zone [g0 - (g1 - g0), g0), cut at 0, is white exactly
// when the white run the search stepped over to reach g0 begins at or before
// its start.
template <typename Runs>
bool walkToQuietStartGuard(Runs& runs, int32_t rowEnd, int32_t* searchStart, int32_t* range) {
  int32_t x = *searchStart;
  if (x < 0 || x >= rowEnd) return false;
  const bool startsBlack = runs.black(x);
  auto walk = runs.walk(x, rowEnd);
  // The white run before the guard begins at whiteStart; none when it is x.
  int32_t whiteStart = x;
  if (!startsBlack) {
    x = walk.end();
    if (x == rowEnd) return false;
    walk.next();
  }
  for (;;) {
    // A black run begins at x, and the walk is at it.
    int32_t widths[3];
    int32_t end = walk.end();
    widths[0] = end - x;
    for (int32_t k = 1; k < 3; ++k) {
      if (end == rowEnd) return false;
      walk.next();
      widths[k] = walk.end() - end;
      end += widths[k];
    }
    for (;;) {
      if (end == rowEnd) return false;
      if (fitsUnitGuard<3>(widths)) break;
      // Drop two runs: the window opens with a black run again.
      whiteStart = x + widths[0];
      x = whiteStart + widths[1];
      widths[0] = widths[2];
      for (int32_t k = 1; k < 3; ++k) {
        if (end == rowEnd) return false;
        walk.next();
        widths[k] = walk.end() - end;
        end += widths[k];
      }
    }
    const int32_t g0 = x;
    const int32_t g1 = end;
    *searchStart = g1;
    const int32_t quietStart = g0 - (g1 - g0) > 0 ? g0 - (g1 - g0) : 0;
    if (quietStart >= g0 || (whiteStart < g0 && whiteStart <= quietStart)) {
      range[0] = g0;
      range[1] = g1;
      return true;
    }
    // The next search begins at g1, where a white run begins.
    whiteStart = g1;
    walk.next();
    x = walk.end();
    if (x == rowEnd) return false;
    walk.next();
  }
}

template <typename Runs>
bool nextQuietStartGuard(Runs& runs, int32_t rowEnd, int32_t* searchStart, int32_t* range) {
  return walkToQuietStartGuard(runs, rowEnd, searchStart, range);
}

// Over a list of the whole row the windows that fit the guard are marked once
// for both passes, and the search goes from mark to mark: after a window that
// does not fit the next begins two runs on, after a guard whose zone is not
// white (the white run before window j begins at run j - 1) four.
template <typename Edges>
bool nextQuietStartGuard(RunList<Edges>& runs, int32_t rowEnd, int32_t* searchStart,
                         int32_t* range) {
  const int32_t x = *searchStart;
  if (x < 0 || x >= rowEnd) return false;
  int32_t j = runs.runIndex(x);
  if (!runs.holdsWholeRow(rowEnd) || runs.runStart(j) != x) {
    return walkToQuietStartGuard(runs, rowEnd, searchStart, range);
  }
  if (!runs.black(x)) ++j;
  for (;;) {
    j = runs.nextMarked(j, markUnitGuardWindows);
    if (j < 0) return false;
    const int32_t g0 = runs.runStart(j);
    const int32_t g1 = runs.runStart(j + 3);
    *searchStart = g1;
    const int32_t quietStart = g0 - (g1 - g0) > 0 ? g0 - (g1 - g0) : 0;
    if (quietStart >= g0 || runs.runStart(j - 1) <= quietStart) {
      range[0] = g0;
      range[1] = g1;
      runs.moveTo(j + 2);
      return true;
    }
    j += 4;
  }
}

template <Scoring kScoring, typename Runs>
bool scanRowForSymbolOver(Runs& runs, int32_t rowEnd, int32_t formats, int32_t* output) {
  using namespace row_steps;
  char16_t digits[kMaxSymbolDigits] = {};
  int32_t guard[2];
  int32_t searchStart = 0;
  for (;;) {
    if (kScoring == Scoring::kShortcuts) {
      if (!nextQuietStartGuard(runs, rowEnd, &searchStart, guard)) return false;
    } else {
      if (!locateGuardOver<kScoring>(runs, rowEnd, searchStart, false,
                                     upcEanPatternTable + kOuterGuard, kOuterGuardLength, guard)) {
        return false;
      }
      // Whatever happens at this guard, the next search begins at its end.
      searchStart = guard[1];
      // The leading quiet zone is as wide as the guard, cut at pixel 0.
      const int32_t quietStart = guard[0] - (guard[1] - guard[0]);
      if (!allWhite(runs, quietStart > 0 ? quietStart : 0, guard[0])) continue;
    }
    const int32_t g0 = guard[0];
    const int32_t g1 = guard[1];

    const int32_t leftX = g0 + ((g1 - g0) >> 1);
    // Digits of the EAN-13 attempt matched before it failed, or all of them.
    int32_t ean13Digits = kMaxSymbolDigits;
    symbol_steps::LeftDigits leftDigits;
    symbol_steps::LeftDigits* left = kScoring == Scoring::kShortcuts ? &leftDigits : nullptr;
    if (formats & (kFormatEan13 | kFormatUpcA)) {
      const int32_t r =
          decodeSymbolOver<kScoring>(runs, rowEnd, kFormatEan13, g1, digits, &ean13Digits, left);
      if (r >= 0) {
        // UPC-A is EAN-13 with a leading 0; the check digit stays in slot 12 too.
        if ((formats & kFormatUpcA) && digits[0] == u'0') {
          std::memmove(digits, digits + 1, (kMaxSymbolDigits - 1) * sizeof(char16_t));
          return report(kFormatUpcA, leftX, r, digits, output);
        }
        if (formats & kFormatEan13) return report(kFormatEan13, leftX, r, digits, output);
      }
    }
    // EAN-8 and UPC-E begin with the same digit measurements from g1, EAN-8's
    // four against fewer patterns, UPC-E's six against the same: where EAN-13
    // failed among them, they fail too. The shortcuts skip them; the digit
    // slots they would have written are never reported after a failure.
    // They also replay the digits EAN-13 matched.
    const bool skipFailures = kScoring == Scoring::kShortcuts;
    leftDigits.replay = true;
    if ((formats & kFormatEan8) && !(skipFailures && ean13Digits < kEan8HalfDigits)) {
      const int32_t r =
          decodeSymbolOver<kScoring>(runs, rowEnd, kFormatEan8, g1, digits, nullptr, left);
      if (r >= 0) return report(kFormatEan8, leftX, r, digits, output);
    }
    if ((formats & kFormatUpcE) && !(skipFailures && ean13Digits < kUpcEDigits)) {
      const int32_t r =
          decodeSymbolOver<kScoring>(runs, rowEnd, kFormatUpcE, g1, digits, nullptr, left);
      if (r >= 0) return report(kFormatUpcE, leftX, r, digits, output);
    }
  }
}

// mirror() mirrors the row in place, and whatever the reader knows of it.
template <Scoring kScoring, typename Runs, typename Mirror>
bool decodeRowOver(Runs& runs, int32_t width, int32_t formats, bool tryReverse, int32_t* output,
                   Mirror mirror) {
  if (scanRowForSymbolOver<kScoring>(runs, width, formats, output)) return true;
  if (!tryReverse) return false;
  // The second pass reads the row mirrored; it is left mirrored, and the
  // caller releases it without copy-back.
  mirror();
  if (!scanRowForSymbolOver<kScoring>(runs, width, formats, output)) return false;
  // Positions between pixels mirror to width - x.
  output[kResultLeftX] = width - output[kResultLeftX];
  output[kResultRightX] = width - output[kResultRightX];
  return true;
}

}  // namespace kelbar
