// Random symbols between random junk, drawn at module widths 1 to 4, forwards
// and mirrored: every one must decode to its own digits and edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "upc_ean_row_generator.h"

namespace kelbar {
namespace {

using Row = std::vector<uint8_t>;

// One drawn symbol with the answer expected for it. The two can differ: an EAN-13 drawn as
// 0360002914522 is reported as UPC-A with the twelve digits 360002914522.
struct Symbol {
  UpcEanSymbology symbology;
  std::string digits;    // as drawn, check digit included
  int32_t format;        // as reported with every format wanted
  std::string reported;  // the digits as reported
};

// Draws every digit but the last at random; upcEanWithCheckDigit then supplies the last one.
Symbol randomSymbol(std::mt19937& random) {
  static const UpcEanSymbology kAll[] = {UpcEanSymbology::kEan13, UpcEanSymbology::kUpcA,
                                         UpcEanSymbology::kEan8, UpcEanSymbology::kUpcE};
  const UpcEanSymbology symbology = kAll[random() % 4];
  std::string body;
  for (int32_t i = 1; i < upcEanDigitCount(symbology); ++i) {
    body += static_cast<char>('0' + random() % 10);
  }
  // A UPC-E symbol has number system 0 or 1, so its first digit can't be any of the ten.
  if (symbology == UpcEanSymbology::kUpcE) body[0] = static_cast<char>('0' + random() % 2);
  const std::string digits = upcEanWithCheckDigit(symbology, body);
  int32_t format = kFormatEan13;
  if (symbology == UpcEanSymbology::kUpcA ||
      (symbology == UpcEanSymbology::kEan13 && digits[0] == '0')) {
    format = kFormatUpcA;
  } else if (symbology == UpcEanSymbology::kEan8) {
    format = kFormatEan8;
  } else if (symbology == UpcEanSymbology::kUpcE) {
    format = kFormatUpcE;
  }
  // An EAN-13 with a leading 0 is a UPC-A symbol.
  const bool dropZero = format == kFormatUpcA && symbology == UpcEanSymbology::kEan13;
  return {symbology, digits, format, dropZero ? digits.substr(1) : digits};
}

// Up to 12 runs of 1 to 3 module widths, starting with either colour.
Row junk(std::mt19937& random, int32_t moduleWidth) {
  Row row;
  const int32_t count = static_cast<int32_t>(random() % 13);
  uint8_t colour = static_cast<uint8_t>(random() % 2);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t width = 1 + static_cast<int32_t>(random() % (3 * moduleWidth));
    row.insert(row.end(), static_cast<size_t>(width), colour);
    colour ^= 1;
  }
  return row;
}

TEST(RoundTrip, RandomSymbolsInJunkDecodeToTheirDigits) {
  // The six seeds give 2400 symbols. Within a seed the trials share one generator, so repeating a
  // failed trial means running the trials before it too.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    for (int trial = 0; trial < 400; ++trial) {
      const Symbol symbol = randomSymbol(random);
      UpcEanRowLayout layout;
      layout.moduleWidth = 1 + static_cast<int32_t>(random() % 4);
      // Quiet zones of 7 to 12 modules, wider than any guard.
      layout.quietBefore = layout.moduleWidth * (7 + static_cast<int32_t>(random() % 6));
      layout.quietAfter = layout.moduleWidth * (7 + static_cast<int32_t>(random() % 6));
      const Row symbolRow = drawUpcEanRow(symbol.symbology, symbol.digits, layout);
      ASSERT_FALSE(symbolRow.empty());
      Row row = junk(random, layout.moduleWidth);
      // Both edges must be taken before the row grows. start is the first pixel of the start
      // guard, and end is the pixel just past the end guard.
      const int32_t start = static_cast<int32_t>(row.size()) + layout.quietBefore;
      const int32_t end = static_cast<int32_t>(row.size() + symbolRow.size()) - layout.quietAfter;
      row.insert(row.end(), symbolRow.begin(), symbolRow.end());
      const Row after = junk(random, layout.moduleWidth);
      row.insert(row.end(), after.begin(), after.end());
      const int32_t width = static_cast<int32_t>(row.size());

      // The start guard's centre, and the end guard's: 3 or 6 modules wide.
      const int32_t m = layout.moduleWidth;
      int32_t leftX = start + ((3 * m) >> 1);
      // Only UPC-E ends in a six-module guard, with its centre exactly 3 * m before end. The
      // others end in three modules, and the halving rounds down: at module width 3 the centre is
      // end - 9 + 4.
      int32_t rightX = symbol.format == kFormatUpcE ? end - 3 * m : end - 3 * m + ((3 * m) >> 1);
      const bool mirrored = random() % 2 == 1;
      if (mirrored) {
        std::reverse(row.begin(), row.end());
        // Positions count as boundaries between pixels, so x becomes width - x and not width - 1 -
        // x. leftX still belongs to the start guard and is now the larger of the two.
        leftX = width - leftX;
        rightX = width - rightX;
      }

      // -1 is no digit, so a digit slot left unwritten turns into '/' below and fails the
      // comparison.
      std::vector<int32_t> output(16, -1);
      const std::string where = "seed " + std::to_string(seed) + " trial " + std::to_string(trial) +
                                " digits " + symbol.digits + " module " + std::to_string(m) +
                                (mirrored ? " mirrored" : "");
      // Passing mirrored as tryReverse means an unmirrored row has to decode on the first pass,
      // with no second pass to hide a miss.
      ASSERT_TRUE(decodeRow(row.data(), width, kAllFormats, mirrored, output.data())) << where;
      EXPECT_EQ(output[0], symbol.format) << where;
      EXPECT_EQ(output[1], leftX) << where;
      EXPECT_EQ(output[2], rightX) << where;
      std::string decoded;
      for (size_t i = 0; i < symbol.reported.size(); ++i) {
        decoded += static_cast<char>('0' + output[3 + i]);
      }
      EXPECT_EQ(decoded, symbol.reported) << where;
    }
  }
}

}  // namespace
}  // namespace kelbar
