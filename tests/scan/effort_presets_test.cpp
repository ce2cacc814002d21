// The effort presets set the whole coverage: what a preset gives does not depend
// on any coverage option set before it, and it leaves the other options alone.
#include "scan/scanner.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace kelbar::scan {
namespace {

struct Coverage {
  int32_t directions, lineSpacing;
  bool everyLine, rowBinarizer, sharpen, inverted, denseQr;
  bool operator==(const Coverage& o) const {
    return directions == o.directions && lineSpacing == o.lineSpacing && everyLine == o.everyLine &&
           rowBinarizer == o.rowBinarizer && sharpen == o.sharpen && inverted == o.inverted &&
           denseQr == o.denseQr;
  }
};

Coverage coverage(const ScanOptions& o) {
  return {o.directions, o.lineSpacing, o.everyLine, o.rowBinarizer,
          o.sharpen,    o.inverted,    o.denseQr};
}

TEST(EffortPresets, ThePresetGivenLastSetsTheWholeCoverage) {
  // Every coverage field away from its default, and either preset, before the last one.
  ScanOptions changed;
  changed.directions = 7;
  changed.lineSpacing = 2;
  changed.everyLine = !changed.everyLine;
  changed.rowBinarizer = !changed.rowBinarizer;
  changed.sharpen = !changed.sharpen;
  changed.inverted = !changed.inverted;
  changed.denseQr = !changed.denseQr;
  ScanOptions fast, thorough;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  for (void (*preset)(ScanOptions&) : {setFastEffort, setThoroughEffort}) {
    ScanOptions alone;
    preset(alone);
    for (ScanOptions before : {changed, fast, thorough}) {
      before.confirmRows = 4;
      before.stretchBelow = 0;
      preset(before);
      EXPECT_TRUE(coverage(before) == coverage(alone));
      EXPECT_EQ(before.confirmRows, 4);
      EXPECT_EQ(before.stretchBelow, 0);
    }
  }
}

}  // namespace
}  // namespace kelbar::scan
