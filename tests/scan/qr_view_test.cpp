// What the rows of a binarized frame show of finder patterns, which decides
// the QR search's other views; and the masked copy the search clears.
#include "scan/qr/qr_view.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/bit_matrix.h"
#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

// The search leaves out the views a frame's rows give no cause for: a large
// pattern, or one much wider than tall, or taller than wide, must be told.
// (A symbol's data shows such runs too; a blank frame none.)
TEST(QrView, TellsLargeWideAndTallFinderPatterns) {
  struct Case {
    float module, squashX, squashY;
    bool large, wide, tall;
  } cases[] = {
      {3, 1, 1, false, false, false},     // small and square: any
      {9, 1, 1, true, false, false},      // modules of many pixels
      {7, 1, 0.45f, false, true, false},  // seen from a steep angle, from below
      {5, 0.45f, 1, false, false, true},  // and from the side
  };
  for (const Case& c : cases) {
    SyntheticFrame frame = blankFrame(640, 480, 200);
    QrPlacement place = squareQr(25, 320, 240, c.module, 0);
    for (auto& corner : place.corners) {
      corner[0] = 320 + (corner[0] - 320) * c.squashX;
      corner[1] = 240 + (corner[1] - 240) * c.squashY;
    }
    QrCentre centres[3];
    drawQr(frame, qrModules(25, 8), 25, place, centres);
    const std::vector<int32_t> bits = binarized(frame);
    const FinderRuns runs = findFinderRuns(bits.data(), frame.width, frame.height, 6, nullptr);
    EXPECT_TRUE(runs.any) << c.module;
    EXPECT_TRUE(runs.large || !c.large) << c.module;
    EXPECT_TRUE(runs.wide || !c.wide) << c.module;
    EXPECT_TRUE(runs.tall || !c.tall) << c.module;
  }
  const SyntheticFrame blank = blankFrame(640, 480, 200);
  const std::vector<int32_t> bits = binarized(blank);
  const FinderRuns none = findFinderRuns(bits.data(), blank.width, blank.height, 6, nullptr);
  EXPECT_FALSE(none.any || none.large || none.wide || none.tall);
}

TEST(QrView, MasksAndRestoresAPatternOfAStrip) {
  SyntheticFrame frame = blankFrame(320, 200, 200);
  QrCentre centres[3];
  drawQr(frame, qrModules(21, 3), 21, squareQr(21, 200, 100, 4, 0), centres);
  const std::vector<int32_t> bits = binarized(frame);
  // The right half of the frame as a strip of its own.
  const int32_t words = matrixRowWords(frame.width), first = 4;
  std::vector<int32_t> strip;
  for (int32_t y = 0; y < frame.height; ++y)
    strip.insert(strip.end(), bits.begin() + y * words + first, bits.begin() + (y + 1) * words);
  QrView view{strip.data(), frame.width - 32 * first, frame.height, frame.width};
  view.left = 32 * first;
  MaskedMatrix masked;
  masked.reset(view);
  const FinderCentre c{centres[0].x, centres[0].y, centres[0].rowModule, 2};
  masked.maskCentre(c, false);
  // The core's pixel cleared, at the centre's place in the strip.
  const int32_t x = static_cast<int32_t>(c.x) - view.left, y = static_cast<int32_t>(c.y);
  EXPECT_EQ((masked.row(y)[x >> 5] >> (x & 31)) & 1, 0);
  EXPECT_EQ((strip[y * (words - first) + (x >> 5)] >> (x & 31)) & 1, 1);
  masked.maskCentre(c, true);
  for (int32_t r = 0; r < frame.height; ++r) {
    for (int32_t k = 0; k < words - first; ++k)
      ASSERT_EQ(masked.row(r)[k], strip[r * (words - first) + k]) << r;
  }
}

}  // namespace
}  // namespace kelbar::scan
