// Finder centres held against the picture: a drawn QR symbol's modules are
// found where its centres say, at any turn; the same centres over texture are not.
#include "tools/scan/qr_check.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tools/tests/synthetic_frame.h"

namespace kelbar::tools {
namespace {

// The centres the finder would report for a drawn symbol.
void finderCentres(const QrCentre drawn[3], FinderCentre centres[3]) {
  for (int32_t k = 0; k < 3; ++k) centres[k] = {drawn[k].x, drawn[k].y, drawn[k].rowModule, 3};
}

TEST(QrCheck, FindsTheModulesOfATurnedSymbolAndNoneOverTexture) {
  for (float degrees : {0.0f, 17.0f, 45.0f, 120.0f}) {
    const int32_t dimension = 29;
    GreyImage frame = blankFrame(320, 320, 128);
    QrCentre drawn[3];
    drawQr(frame, qrModules(dimension, 7), dimension, squareQr(dimension, 160, 160, 4, degrees),
           drawn);
    FinderCentre centres[3];
    finderCentres(drawn, centres);
    const QrGeometry geometry = describeQrSymbol(centres, QrShapeLimits{});
    const QrModuleEvidence e =
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, false);
    EXPECT_TRUE(e.holds) << degrees << ": finder " << e.finderShare << " timing " << e.timingShare;
    EXPECT_FALSE(
        checkQrModules(frame.pixels.data(), frame.width, frame.height, geometry, true).holds)
        << degrees;

    // The same centres over modules of noise alone.
    GreyImage texture = blankFrame(320, 320, 128);
    std::vector<uint8_t> noise(dimension * dimension);
    uint32_t seed = 5;
    for (uint8_t& v : noise)
      v = static_cast<uint8_t>(((seed = seed * 1664525u + 1013904223u) >> 27) & 1);
    QrCentre ignored[3];
    drawQr(texture, noise, dimension, squareQr(dimension, 160, 160, 4, degrees), ignored);
    EXPECT_FALSE(
        checkQrModules(texture.pixels.data(), texture.width, texture.height, geometry, false).holds)
        << degrees;
  }
}

}  // namespace
}  // namespace kelbar::tools
