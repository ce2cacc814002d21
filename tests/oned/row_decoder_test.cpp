/*
 * Pins down what decodeRow reports for small known rows: the format, the two guard centres and 13
 * digit slots, and what it leaves alone. Tests build a row and run it through decode into a buffer
 * filled with kUnwritten; comparing whole buffers, padded alike by result, shows stray writes as
 * well as wrong values. The row goes in by reference because the mirrored pass reverses it in
 * place, so its direction matters when it is decoded again.
 */
#include "oned/upc_ean_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "upc_ean_row_generator.h"

namespace kelbar {
namespace {

using Row = std::vector<uint8_t>;
using Output = std::vector<int32_t>;

constexpr int32_t kUnwritten = -77;

struct RowResult {
  bool found;
  Output output;  // 20 slots, so that a write past slot 15 shows
};

RowResult decode(Row& row, int32_t formats, bool tryReverse = false) {
  RowResult r = {false, Output(20, kUnwritten)};
  r.found =
      decodeRow(row.data(), static_cast<int32_t>(row.size()), formats, tryReverse, r.output.data());
  return r;
}

// Takes the 16 slots that a success fills and pads them to 20, so that equality also proves slots
// 16 to 19 untouched.
Output result(std::initializer_list<int32_t> slots) {
  Output out(slots);
  out.resize(20, kUnwritten);
  return out;
}

// Module width 2, 30 white pixels before and after the symbol.
const std::string kUpcA = "360002914522";
const std::string kEan13 = "5901234123457";
const std::string kEan8 = "96385074";
const std::string kUpcE = "01234565";

TEST(DecodeRow, UpcAIsReportedAsUpcAWheneverItIsWanted) {
  Row row = drawUpcEanRow(UpcEanSymbology::kUpcA, kUpcA);
  // With UPC-A not wanted the same bars come back as EAN-13, a 0 ahead of the twelve digits. The
  // symbol covers [30, 220), so the guards [30, 36) and [214, 220) have centres 33 and 217.
  const RowResult asEan13 = decode(row, kFormatEan13);
  EXPECT_TRUE(asEan13.found);
  EXPECT_EQ(asEan13.output, result({1, 33, 217, 0, 3, 6, 0, 0, 0, 2, 9, 1, 4, 5, 2, 2}));
  for (int32_t formats : {2, 3, kAllFormats}) {
    const RowResult asUpcA = decode(row, formats);
    EXPECT_TRUE(asUpcA.found) << formats;
    // Without the leading 0 the digits end at slot 14, and slot 15 holds the check digit 2 again.
    EXPECT_EQ(asUpcA.output, result({2, 33, 217, 3, 6, 0, 0, 0, 2, 9, 1, 4, 5, 2, 2, 2}))
        << formats;
  }
}

TEST(DecodeRow, Ean13WithAnotherFirstDigitNeedsTheEan13Bit) {
  Row row = drawUpcEanRow(UpcEanSymbology::kEan13, kEan13);
  // UPC-A alone, everything but EAN-13, and nothing. The first digit 5 rules out UPC-A, which
  // needs a 0 there.
  for (int32_t formats : {2, 14, 0}) {
    const RowResult r = decode(row, formats);
    EXPECT_FALSE(r.found) << formats;
    EXPECT_EQ(r.output, Output(20, kUnwritten)) << formats;
  }
  const RowResult r = decode(row, kFormatEan13);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.output, result({1, 33, 217, 5, 9, 0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 7}));
}

TEST(DecodeRow, Ean8AndUpcEFillTheUnusedSlotsWithZeros) {
  Row ean8 = drawUpcEanRow(UpcEanSymbology::kEan8, kEan8);
  for (int32_t formats : {4, 5, 7, kAllFormats}) {
    const RowResult r = decode(ean8, formats);
    EXPECT_TRUE(r.found) << formats;
    EXPECT_EQ(r.output, result({4, 33, 161, 9, 6, 3, 8, 5, 0, 7, 4, 0, 0, 0, 0, 0})) << formats;
  }
  for (int32_t formats : {1, 8}) EXPECT_FALSE(decode(ean8, formats).found) << formats;

  Row upcE = drawUpcEanRow(UpcEanSymbology::kUpcE, kUpcE);
  for (int32_t formats : {8, kAllFormats}) {
    const RowResult r = decode(upcE, formats);
    EXPECT_TRUE(r.found) << formats;
    // The 51 modules cover [30, 132), and the six-module end guard [120, 132) has its centre at
    // 126.
    EXPECT_EQ(r.output, result({8, 33, 126, 0, 1, 2, 3, 4, 5, 6, 5, 0, 0, 0, 0, 0})) << formats;
  }
  for (int32_t formats : {1, 2, 4}) EXPECT_FALSE(decode(upcE, formats).found) << formats;
}

TEST(DecodeRow, MirroredRowDecodesOnlyWithTryReverseAndStaysMirrored) {
  UpcEanRowLayout layout;
  // Unequal margins tell mirrored positions from swapped ones: with 30 on both sides 250 - 33
  // would be 217, the other guard's own centre.
  layout.quietAfter = 50;  // width 30 + 190 + 50 = 270
  const Row forward = drawUpcEanRow(UpcEanSymbology::kEan13, kEan13, layout);
  ASSERT_EQ(forward.size(), 270u);
  const Output digits = {5, 9, 0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 7};

  Row row = forward;
  const RowResult f = decode(row, kAllFormats, true);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.output[1], 33);
  EXPECT_EQ(f.output[2], 217);
  EXPECT_EQ(row, forward);  // a first-pass success mirrors nothing

  layout.mirrored = true;
  const Row mirrored = drawUpcEanRow(UpcEanSymbology::kEan13, kEan13, layout);
  row = mirrored;
  const RowResult without = decode(row, kAllFormats, false);
  EXPECT_FALSE(without.found);
  EXPECT_EQ(without.output, Output(20, kUnwritten));
  EXPECT_EQ(row, mirrored);

  const RowResult with = decode(row, kAllFormats, true);
  EXPECT_TRUE(with.found);
  // 270 - 33 and 270 - 217: the start guard's centre stays first although it now lies further
  // right.
  Output expected = {1, 237, 53};
  expected.insert(expected.end(), digits.begin(), digits.end());
  expected.resize(20, kUnwritten);
  EXPECT_EQ(with.output, expected);
  EXPECT_EQ(row, forward);  // left mirrored: the forward order again
}

TEST(DecodeRow, FailedSecondPassWritesNothing) {
  Row row(101, 0);
  row[50] = 1;
  const RowResult r = decode(row, kAllFormats, true);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.output, Output(20, kUnwritten));
  EXPECT_EQ(row[50], 1);  // odd width: the middle pixel stays
  Row empty;
  EXPECT_FALSE(decode(empty, kAllFormats, true).found);
}

TEST(DecodeRow, LeadingQuietZoneIsAsWideAsTheStartGuard) {
  UpcEanRowLayout layout;
  layout.quietBefore = 0;  // a guard at pixel 0 has no zone to test
  Row atZero = drawUpcEanRow(UpcEanSymbology::kEan13, kEan13, layout);
  const RowResult r = decode(atZero, kFormatEan13);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.output[1], 3);

  // The start guard [30, 36) needs [24, 30) white.
  Row row = drawUpcEanRow(UpcEanSymbology::kEan13, kEan13);
  // Pixel 24 is the first of the zone and spoils it; pixel 23, tried next, lies just outside and
  // does not.
  row[24] = 1;
  EXPECT_FALSE(decode(row, kAllFormats).found);
  row[24] = 0;
  row[23] = 1;
  const RowResult skippedNothing = decode(row, kAllFormats);
  EXPECT_TRUE(skippedNothing.found);
  EXPECT_EQ(skippedNothing.output[1], 33);
}

TEST(DecodeRow, TheLeftmostDecodableSymbolWins) {
  // An EAN-8 behind a UPC-E: whichever formats are wanted, the leftmost that decodes.
  UpcEanRowLayout layout;
  Row row = drawUpcEanRow(UpcEanSymbology::kUpcE, kUpcE, layout);
  const Row second = drawUpcEanRow(UpcEanSymbology::kEan8, kEan8, layout);
  // Taken before the append: 30 + 102 + 30 = 162, so the centre of the EAN-8's start guard is
  // expected at 162 + 33 = 195.
  const int32_t offset = static_cast<int32_t>(row.size());
  row.insert(row.end(), second.begin(), second.end());
  const RowResult both = decode(row, kAllFormats);
  EXPECT_TRUE(both.found);
  EXPECT_EQ(both.output[0], kFormatUpcE);
  // With UPC-E not wanted the scan has to get past the first symbol instead of giving up there.
  const RowResult ean8 = decode(row, kFormatEan8);
  EXPECT_TRUE(ean8.found);
  EXPECT_EQ(ean8.output[0], kFormatEan8);
  EXPECT_EQ(ean8.output[1], offset + 33);
}

}  // namespace
}  // namespace kelbar
