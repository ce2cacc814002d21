// The scanner's QR search on drawn frames: where the finder's centres land
// against the true ones, whichever pass finds them.
#include "tools/scan/qr_search.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tools/scan/frame_scanner.h"
#include "tools/tests/synthetic_frame.h"

namespace kelbar::tools {
namespace {

// How many of the drawn symbols were located: each reported triple's centres
// within a module of one drawn symbol's; false when a triple locates none.
struct Located {
  int32_t symbols = 0;
  bool allTrue = true;
};

Located located(const FrameScan& scan, const std::vector<std::vector<QrCentre>>& drawn) {
  Located r;
  std::vector<bool> used(drawn.size(), false);
  for (const QrRead& read : scan.qrSymbols) {
    const FinderCentre* got[3] = {&read.geometry.topLeft, &read.geometry.topRight,
                                  &read.geometry.bottomLeft};
    bool any = false;
    for (size_t s = 0; s < drawn.size() && !any; ++s) {
      bool all = true;
      for (int32_t k = 0; k < 3; ++k) {
        const QrCentre& c = drawn[s][k];
        all = all && std::hypot(got[k]->x - c.x, got[k]->y - c.y) <= std::max(2.0f, c.rowModule);
      }
      if (all && !used[s]) {
        used[s] = true;
        ++r.symbols;
      }
      any = all;
    }
    r.allTrue = r.allTrue && any;
  }
  return r;
}

std::vector<QrCentre> draw(GreyImage& frame, int32_t dimension, uint32_t seed,
                           const QrPlacement& place) {
  std::vector<QrCentre> centres(3);
  drawQr(frame, qrModules(dimension, seed), dimension, place, centres.data());
  return centres;
}

// A frame squeezed into a few dozen grey levels is scanned again stretched; the
// QR search there must see the whole frame, also where the frame's own pass
// saw speckle and not flat paper.
TEST(QrSearch, LocatesAFaintSymbolInTheStretchedPass) {
  for (int32_t levels : {32, 48, 64}) {
    GreyImage frame = blankFrame(640, 480, 140);
    QrPlacement place = squareQr(25, 320, 240, 2, 0);
    place.paper = 140;
    place.ink = static_cast<uint8_t>(140 - levels);
    const auto centres = draw(frame, 25, 3, place);
    const FrameScan scan = FrameScanner{ScanOptions{}}.scan(frame);
    const Located got = located(scan, {centres});
    EXPECT_EQ(got.symbols, 1) << levels;
    EXPECT_TRUE(got.allTrue) << levels;
  }
}

}  // namespace
}  // namespace kelbar::tools
