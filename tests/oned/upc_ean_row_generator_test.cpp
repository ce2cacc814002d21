/*
 * Checks the symbol generator against known check digits, total module counts and a small row
 * written out by hand, without involving a decoder. Expectations are literals, except that the
 * mirrored row and the UPC-A row are compared with other output of the generator itself.
 */
#include "upc_ean_row_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelbar {
namespace {

TEST(UpcEanRowGenerator, ComputesPublishedCheckDigits) {
  const struct {
    UpcEanSymbology symbology;
    std::string digits;
  } published[] = {
      {UpcEanSymbology::kEan13, "5901234123457"}, {UpcEanSymbology::kEan13, "4006381333931"},
      {UpcEanSymbology::kUpcA, "036000291452"},   {UpcEanSymbology::kEan8, "96385074"},
      {UpcEanSymbology::kUpcE, "01234565"},  // stands for UPC-A 012345000065
  };
  for (const auto& p : published) {
    const std::string body = p.digits.substr(0, p.digits.size() - 1);
    EXPECT_EQ(upcEanWithCheckDigit(p.symbology, body), p.digits);
    EXPECT_EQ(upcEanWithCheckDigit(p.symbology, p.digits), p.digits);  // a given one is kept
  }
}

TEST(UpcEanRowGenerator, DrawsModulesToScaleAndMirrors) {
  // 95 modules for EAN-13 and UPC-A, 67 for EAN-8, 51 for UPC-E.
  const struct {
    UpcEanSymbology symbology;
    std::string digits;
    int32_t modules;
  } sizes[] = {{UpcEanSymbology::kEan13, "590123412345", 95},
               {UpcEanSymbology::kUpcA, "03600029145", 95},
               {UpcEanSymbology::kEan8, "9638507", 67},
               {UpcEanSymbology::kUpcE, "0123456", 51}};
  for (const auto& s : sizes) {
    int32_t sum = 0;
    // The digits lack their check digit, so it is computed before drawing. EAN-13 adds up as 3 +
    // 42 + 5 + 42 + 3 = 95 modules.
    for (int32_t w : upcEanModuleRuns(s.symbology, s.digits)) sum += w;
    EXPECT_EQ(sum, s.modules);
  }
  // At 3 pixels per module, with 5 white pixels before and 2 after, runs of 1, 2 and 1 become 3, 6
  // and 3 pixels, 19 in all with the margins.
  UpcEanRowLayout layout = {3, 5, 2, false};
  const std::vector<uint8_t> row = drawModuleRuns({1, 2, 1}, layout);
  EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0}));
  layout.mirrored = true;
  EXPECT_EQ(drawModuleRuns({1, 2, 1}, layout), std::vector<uint8_t>(row.rbegin(), row.rend()));
  // UPC-A is the EAN-13 with a leading 0.
  EXPECT_EQ(drawUpcEanRow(UpcEanSymbology::kUpcA, "036000291452"),
            drawUpcEanRow(UpcEanSymbology::kEan13, "0036000291452"));
}

TEST(UpcEanRowGenerator, RefusesDigitsThatDoNotFit) {
  EXPECT_TRUE(upcEanModuleRuns(UpcEanSymbology::kEan13, "12345").empty());
  // Eight characters is the full length, so it is the letter that gets this one refused.
  EXPECT_TRUE(upcEanModuleRuns(UpcEanSymbology::kEan8, "9638507x").empty());
  EXPECT_TRUE(upcEanModuleRuns(UpcEanSymbology::kUpcE, "21234565").empty());  // number system 2
}

}  // namespace
}  // namespace kelbar
