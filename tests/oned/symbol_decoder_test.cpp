/*
 * Draws EAN-13, UPC-A, EAN-8 and UPC-E rows from digit strings, passes them to decodeSymbol and
 * checks the right-hand coordinate and the digit slots that come back. The decode helper marks the
 * slots first, so a test also sees which ones stayed untouched. Expected coordinates follow from
 * the default layout of 30 white pixels and 2 pixels per module, so a change there moves
 * kFirstPixel and the numbers below. A coordinate of -1 means that nothing was decoded.
 */
#include "oned/symbol_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "upc_ean_row_generator.h"

namespace kelbar {
namespace {

using Row = std::vector<uint8_t>;

// Symbols of module width 2 whose start guard begins at x = 30, so that the
// first digit begins at 36.
constexpr int32_t kFirstPixel = 36;

struct Decoded {
  int32_t rightX;
  std::string digits;  // the slots written, read back as text; '?' for untouched
};

Decoded decode(const Row& row, int32_t format, int32_t firstPixel = kFirstPixel) {
  // Marking the slots first gives the unused ones a defined value: an 8-digit symbol reads back as
  // its digits and five '?'.
  char16_t slots[kMaxSymbolDigits];
  for (char16_t& s : slots) s = u'?';
  const int32_t rightX =
      decodeSymbol(row.data(), static_cast<int32_t>(row.size()), format, firstPixel, slots);
  std::string text;
  for (char16_t s : slots) text += static_cast<char>(s);
  return {rightX, text};
}

TEST(DecodeSymbol, Ean13RightXIsTheEndGuardCentreOrTheLastDigitTerm) {
  // 95 modules from x = 30 put the last digit on [200, 214) and the end guard on [214, 220). The
  // smaller of 214 + 7 = 221 and the guard's centre, 217, is expected. Widened to 18 pixels, the
  // guard is centred on 223, which leaves 221.
  std::vector<int32_t> runs = upcEanModuleRuns(UpcEanSymbology::kEan13, "5901234123457");
  const Decoded plain = decode(drawModuleRuns(runs, {}), kFormatEan13);
  EXPECT_EQ(plain.rightX, 217);  // min(214 + 7, centre of [214, 220))
  EXPECT_EQ(plain.digits, "5901234123457");
  // End guard runs of 6 pixels each, [214, 232): the last digit's term wins.
  for (size_t k = runs.size() - 3; k < runs.size(); ++k) runs[k] = 3;
  EXPECT_EQ(decode(drawModuleRuns(runs, {}), kFormatEan13).rightX, 221);
}

TEST(DecodeSymbol, UpcERightXAddsTheWholeLastDigit) {
  // The UPC-E end guard has six runs, not three, hence size() - 6 below.
  std::vector<int32_t> runs = upcEanModuleRuns(UpcEanSymbology::kUpcE, "01234565");
  const Decoded d = decode(drawModuleRuns(runs, {}), kFormatUpcE);
  EXPECT_EQ(d.rightX, 126);  // min(120 + 14, centre of [120, 132))
  EXPECT_EQ(d.digits, "01234565?????");
  // End guard runs of 6 pixels each, [120, 156): min(120 + 14, 138).
  for (size_t k = runs.size() - 6; k < runs.size(); ++k) runs[k] = 3;
  EXPECT_EQ(decode(drawModuleRuns(runs, {}), kFormatUpcE).rightX, 134);
}

TEST(DecodeSymbol, Ean8WritesEightSlots) {
  const Decoded d = decode(drawUpcEanRow(UpcEanSymbology::kEan8, "96385074"), kFormatEan8);
  EXPECT_EQ(d.rightX, 30 + 2 * 67 - 3);
  EXPECT_EQ(d.digits, "96385074?????");
}

TEST(DecodeSymbol, UpcAIsEan13WithALeadingZero) {
  const Decoded d = decode(drawUpcEanRow(UpcEanSymbology::kUpcA, "360002914522"), kFormatEan13);
  EXPECT_EQ(d.rightX, 217);
  EXPECT_EQ(d.digits, "0360002914522");
}

TEST(DecodeSymbol, OnlyTheGivenFormatIsRead) {
  const Row ean13 = drawUpcEanRow(UpcEanSymbology::kEan13, "5901234123457");
  for (int32_t format : {kFormatEan8, kFormatUpcE, kFormatUpcA, 0, 3, 16}) {
    EXPECT_EQ(decode(ean13, format).rightX, -1) << format;
  }
  // A mirrored EAN-13 begins with six set-B digits: parity 63 names no first digit.
  UpcEanRowLayout mirrored;
  // Both margins are 30 pixels, so the reversed symbol also begins at x = 30 and the default first
  // pixel still fits.
  mirrored.mirrored = true;
  EXPECT_EQ(decode(drawUpcEanRow(UpcEanSymbology::kEan13, "5901234123457", mirrored), kFormatEan13)
                .rightX,
            -1);
}

TEST(DecodeSymbol, EveryUpcENumberSystemAndLastDigitNeedsItsOwnParity) {
  for (const char ns : {'0', '1'}) {
    for (char last = '0'; last <= '9'; ++last) {
      // The last of the six digits selects the zero expansion behind the check digit, so the ten
      // values reach each form of it.
      const std::string body = std::string(1, ns) + "30719" + last;
      const std::string digits = upcEanWithCheckDigit(UpcEanSymbology::kUpcE, body);
      const Decoded d = decode(drawUpcEanRow(UpcEanSymbology::kUpcE, digits), kFormatUpcE);
      EXPECT_EQ(d.rightX, 126) << digits;
      EXPECT_EQ(d.digits.substr(0, 8), digits);
      // The parity of any other check digit draws a symbol that does not check.
      for (char wrong = '0'; wrong <= '9'; ++wrong) {
        // A complete digit string keeps its check digit when drawn, so each wrong one selects
        // another parity for the same six digits.
        if (wrong == digits[7]) continue;
        EXPECT_EQ(decode(drawUpcEanRow(UpcEanSymbology::kUpcE, body + wrong), kFormatUpcE).rightX,
                  -1)
            << body + wrong;
      }
    }
  }
}

TEST(DecodeSymbol, WrongCheckDigitFailsWithAllDigitsWritten) {
  const Decoded ean13 =
      decode(drawUpcEanRow(UpcEanSymbology::kEan13, "5901234123458"), kFormatEan13);
  // The slots are filled although the check fails, so rightX alone tells success from failure.
  EXPECT_EQ(ean13.rightX, -1);
  EXPECT_EQ(ean13.digits, "5901234123458");
  const Decoded ean8 = decode(drawUpcEanRow(UpcEanSymbology::kEan8, "96385070"), kFormatEan8);
  EXPECT_EQ(ean8.rightX, -1);
  EXPECT_EQ(ean8.digits, "96385070?????");
}

TEST(DecodeSymbol, TrailingQuietZoneIsAsWideAsTheEndGuard) {
  const struct {
    UpcEanSymbology symbology;
    std::string digits;
    int32_t format, zoneEnd, rightX;
  } cases[] = {
      {UpcEanSymbology::kEan13, "5901234123457", kFormatEan13, 226, 217},  // guard [214, 220)
      {UpcEanSymbology::kUpcE, "01234565", kFormatUpcE, 144, 126},         // guard [120, 132)
  };
  for (const auto& c : cases) {
    Row row = drawUpcEanRow(c.symbology, c.digits);
    // zoneEnd is exclusive: 220 + 6 = 226 for EAN-13 and 132 + 12 = 144 for UPC-E. Black on the
    // zone's last pixel must fail the decode, black just past it must not.
    row[c.zoneEnd - 1] = 1;
    EXPECT_EQ(decode(row, c.format).rightX, -1) << c.digits;
    row[c.zoneEnd - 1] = 0;
    row[c.zoneEnd] = 1;
    EXPECT_EQ(decode(row, c.format).rightX, c.rightX) << c.digits;
  }
}

TEST(DecodeSymbol, RowEndCutsTheQuietZoneButNotTheEndGuard) {
  UpcEanRowLayout layout;
  layout.quietAfter = 0;  // the end guard's last bar ends the row
  EXPECT_EQ(
      decode(drawUpcEanRow(UpcEanSymbology::kEan13, "5901234123457", layout), kFormatEan13).rightX,
      -1);
  // One white pixel is enough: the row ends at 221, short of the 226 that a full zone would reach.
  layout.quietAfter = 1;
  EXPECT_EQ(
      decode(drawUpcEanRow(UpcEanSymbology::kEan13, "5901234123457", layout), kFormatEan13).rightX,
      217);
  EXPECT_EQ(decode(drawUpcEanRow(UpcEanSymbology::kUpcE, "01234565", layout), kFormatUpcE).rightX,
            126);
}

TEST(DecodeSymbol, StartsOutsideTheRowDecodeNothing) {
  const Row row = drawUpcEanRow(UpcEanSymbology::kEan13, "5901234123457");
  // The same row decodes from 36, so the start alone makes these fail: 250 is just past the last
  // pixel, -4 before the first.
  EXPECT_EQ(decode(row, kFormatEan13, static_cast<int32_t>(row.size())).rightX, -1);
  EXPECT_EQ(decode(row, kFormatEan13, -4).rightX, -1);
}

}  // namespace
}  // namespace kelbar
