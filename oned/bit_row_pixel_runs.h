#pragma once
// How the row decoder reads a BitRow (0 white, anything else black): how far a
// run of equal pixels reaches, and the mirroring of the row for the second
// pass. The decoder is written once over such a reader: pixel by pixel, which is
// the definition, or 16 bytes at a time where the instruction set allows, so
// that a row costs in proportion to its edges. The fast reader also takes
// shortcuts that change no result (kExactShortcuts): digit patterns turned down
// by the single-run limit before the full score, the unit guards tested with
// constant divisors, and EAN-8 and UPC-E attempts left out where the EAN-13
// attempt already failed on the same digit measurements.
#include <cstdint>

namespace kelbar {

// Pixel by pixel.
struct BitRowPixelRuns {
  // The first position p, x < p <= end, whose colour differs from pixel x, or
  // end. Reads pixels x .. end - 1 at most; x < end.
  static int32_t runEnd(const uint8_t* row, int32_t x, int32_t end) {
    const bool black = row[x] != 0;
    int32_t p = x + 1;
    while (p < end && (row[p] != 0) == black) ++p;
    return p;
  }

  // Reverses row[0 .. width - 1] in place, exchanging pixels i and width - 1 - i.
  static void mirror(uint8_t* row, int32_t width) {
    if (width > 1) mirrorBetween(row, 0, width - 1);
  }

  // Reverses row[first .. last]; nothing when last <= first.
  static void mirrorBetween(uint8_t* row, int32_t first, int32_t last) {
    for (; first < last; ++first, --last) {
      const uint8_t t = row[first];
      row[first] = row[last];
      row[last] = t;
    }
  }

  static constexpr bool kExactShortcuts = false;
};

// Mirrors row[0 .. width - 1] as BitRowPixelRuns::mirror does: blocks of 16
// bytes from both ends, while they do not overlap, exchanged reversed by
// Blocks::exchangeReversed, the middle pixel by pixel.
template <typename Blocks>
void mirrorInBlocks(uint8_t* row, int32_t width) {
  if (width < 2) return;
  int32_t front = 0;
  int32_t back = width - 16;
  while (back - front >= 16) {
    Blocks::exchangeReversed(row + front, row + back);
    front += 16;
    back -= 16;
  }
  BitRowPixelRuns::mirrorBetween(row, front, back + 15);
}

// Whether every pixel of [from, to) is white.
template <typename Runs>
bool allWhite(const uint8_t* row, int32_t from, int32_t to) {
  return from >= to || (row[from] == 0 && Runs::runEnd(row, from, to) == to);
}

}  // namespace kelbar
