#include "scan/qr/qr_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelbar::scan {
namespace {

// A pattern fits a line when this share of its samples, and its whole 9 x 9
// modules this share, show the shade they should (blur and JPEG included).
constexpr float kMinLineShare = 0.8f;
constexpr float kMinFinderShare = 0.75f;
// A centre's pattern along its row and column, its rings' contrast this many
// times the spread about their means: texture fits the rings' shades by
// chance, hardly their separation (on the corpus every true centre shows 2 or
// more, four in five centres that are no finder pattern less).
constexpr float kMinSeparation = 2.0f;
// Along the diagonals through a centre, looser: every centre of a symbol located
// in the corpus and the photos shows 0.72 of its samples right and a
// separation of 1.5 there at least; a tenth of the other centres the row and
// the column let through, mostly on slanted bars, fall under these.
constexpr float kMinDiagonalShare = 0.65f;
constexpr float kMinDiagonalSeparation = 1.0f;
// A pattern's unit along a side or its column, searched over this range of
// the module the finder measured along its row: foreshortened, a side's
// module may be a third of the row's, or the row's a third of the side's.
constexpr float kLeastSideUnit = 0.35f, kLargestSideUnit = 2.6f;
// The largest symbol, 177 modules across.
constexpr int32_t kMaxDimension = 177;
// Modules between the centres along the top and down the side: the same count
// for a square symbol from any angle, within this share or two modules.
constexpr float kCountSlack = 0.15f;
// A timing pattern's modules turn back by this share of the finder patterns'
// contrast, their extremes at most this many times their mean gap apart (and
// as many times closer).
constexpr float kTimingSwing = 0.1f;
constexpr float kMaxTimingGap = 2.0f;

Vector2 unitVector(const FinderCentre& from, const FinderCentre& to, float* length) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  *length = std::hypot(dx, dy);
  return {dx / *length, dy / *length};
}

Vector2 scaled(Vector2 v, float s) { return {v.x * s, v.y * s}; }
Vector2 sum(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
float norm(Vector2 v) { return std::hypot(v.x, v.y); }

// The modules of a timing pattern from `from` to `to` (both on module edges, a
// dark module first and last), counted as its alternating darkest and lightest
// points: a dip or a rise counts once it turns back by `swing` grey levels, so
// that blur, which flattens the modules but keeps them apart, counts them all,
// and noise does not. The module is `first` pixels long at one end and `last`
// at the other, `expected` of them: a projective map of the line puts the
// samples evenly over the modules, so that perspective narrows none. -1 where
// the extremes are not a module apart each, all the way.
int32_t timingModules(const Shade& shade, Vector2 from, Vector2 to, float first, float last,
                      int32_t expected, float swing) {
  constexpr int32_t kPer = 4;  // samples a module
  const int32_t samples = std::max(3, expected) * kPer;
  // t(s) = s / (s + k (1 - s)) spans the line, its slope 1 / k at the start and
  // k at the end: k is the square root of the ratio of the ends' modules.
  const float k = std::sqrt(last / first);
  std::vector<float> p(static_cast<size_t>(samples));
  for (int32_t j = 0; j < samples; ++j) {
    const float s = (static_cast<float>(j) + 0.5f) / static_cast<float>(samples);
    const float t = s / (s + k * (1 - s));
    p[j] = shade.at(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y));
  }
  // Smoothed over half a module: print and noise swing faster than modules.
  std::vector<float> q(p);
  for (int32_t j = 1; j + 1 < samples; ++j) p[j] = (q[j - 1] + 2 * q[j] + q[j + 1]) / 4;
  // Extremes where the profile turns back by the swing: + for a light module.
  std::vector<int32_t> at;
  std::vector<bool> light;
  int32_t mode = 0;  // 0 not yet turned, 1 rising to a light module, -1 falling to a dark one
  int32_t hiAt = 0, loAt = 0;
  for (int32_t j = 1; j < samples; ++j) {
    if (p[j] > p[hiAt]) hiAt = j;
    if (p[j] < p[loAt]) loAt = j;
    if (mode >= 0 && p[j] < p[hiAt] - swing) {
      at.push_back(hiAt);
      light.push_back(true);
      mode = -1;
      loAt = j;
    } else if (mode <= 0 && p[j] > p[loAt] + swing) {
      at.push_back(loAt);
      light.push_back(false);
      mode = 1;
      hiAt = j;
    }
  }
  if (mode == -1) {
    at.push_back(loAt);
    light.push_back(false);
  }
  // The separators' light may reach in at either end.
  size_t a = 0, b = at.size();
  while (a < b && light[a]) ++a;
  while (b > a && light[b - 1]) --b;
  const int32_t count = static_cast<int32_t>(b - a);
  if (count < 3) return -1;
  // A module apart each, and the first and last within two modules of the ends
  // (blur may flatten the first module out of its separator's light).
  const float gap = static_cast<float>(at[b - 1] - at[a]) / static_cast<float>(count - 1);
  if (static_cast<float>(at[a]) > 2.5f * gap ||
      static_cast<float>(samples - 1 - at[b - 1]) > 2.5f * gap)
    return -1;
  for (size_t i = a + 1; i < b; ++i) {
    const float d = static_cast<float>(at[i] - at[i - 1]);
    if (d > kMaxTimingGap * gap || d < gap / kMaxTimingGap) return -1;
  }
  return count;
}

LineFit fitOnce(LineFitMemo* memo, const Shade& shade, float x, float y, Vector2 dir, float guess,
                float least, float most) {
  return memo != nullptr ? memo->fit(shade, x, y, dir, guess, least, most)
                         : fitAlongLine(shade, x, y, dir, guess, least, most);
}

}  // namespace

PatternShown showsFinderPattern(const uint8_t* luminance, int32_t width, int32_t height,
                                const FinderCentre& c, bool inverted, bool diagonals,
                                LineFitMemo* memo) {
  if (width < 1 || height < 1) return PatternShown::kNone;
  const Shade shade{luminance, width, height, inverted};
  // The finder measured the row: the pattern there is its module's; a square's
  // column through the centre is as wide, foreshortening aside.
  const LineFit row = fitOnce(memo, shade, c.x, c.y, {1, 0}, c.moduleSize, 0.8f, 1.25f);
  if (row.share < kMinLineShare || row.separation < kMinSeparation) return PatternShown::kNone;
  const LineFit column =
      fitOnce(memo, shade, c.x, c.y, {0, 1}, c.moduleSize, kLeastSideUnit, kLargestSideUnit);
  if (column.share < kMinLineShare || column.separation < kMinSeparation)
    return PatternShown::kNone;
  if (!diagonals) return PatternShown::kEveryLine;
  // Of the two diagonals one runs within 22.5 degrees of any bars.
  constexpr float kHalf = 0.70710678f;
  for (const Vector2 diagonal : {Vector2{kHalf, kHalf}, Vector2{kHalf, -kHalf}}) {
    const LineFit f =
        fitOnce(memo, shade, c.x, c.y, diagonal, c.moduleSize, kLeastSideUnit, kLargestSideUnit);
    if (f.share < kMinDiagonalShare || f.separation < kMinDiagonalSeparation)
      return PatternShown::kRowAndColumn;
  }
  return PatternShown::kEveryLine;
}

QrModuleEvidence checkQrModules(const uint8_t* luminance, int32_t width, int32_t height,
                                const QrGeometry& q, bool inverted, LineFitMemo* memo) {
  QrModuleEvidence e;
  e.rejection = "no finder pattern along the sides";
  if (width < 1 || height < 1) return e;
  const Shade shade{luminance, width, height, inverted};
  float top = 0, left = 0, diagonal = 0;
  const Vector2 along = unitVector(q.topLeft, q.topRight, &top);
  const Vector2 downward = unitVector(q.topLeft, q.bottomLeft, &left);
  const Vector2 slant = unitVector(q.topRight, q.bottomLeft, &diagonal);
  if (!(top > 0) || !(left > 0) || !(diagonal > 0)) return e;
  const Vector2 back = scaled(along, -1), up = scaled(downward, -1), rise = scaled(slant, -1);

  // Each pattern along its two sides of the triangle; the diagonal crosses a
  // ring at the symbol's (1, -1), the square root of 2 modules on a square-on view.
  const FinderCentre& a = q.topLeft;
  const FinderCentre& b = q.topRight;
  const FinderCentre& c = q.bottomLeft;
  constexpr float kRoot2 = 1.41421356f;
  auto fit = [&](const FinderCentre& f, Vector2 dir, float guess) {
    return fitOnce(memo, shade, f.x, f.y, dir, guess, kLeastSideUnit, kLargestSideUnit);
  };
  const struct {
    const FinderCentre* centre;
    Vector2 dir;
    float guess;
  } lines[6] = {{&a, along, a.moduleSize}, {&a, downward, a.moduleSize},
                {&b, back, b.moduleSize},  {&b, slant, kRoot2 * b.moduleSize},
                {&c, up, c.moduleSize},    {&c, rise, kRoot2 * c.moduleSize}};
  // One by one: most triples that are no symbol fail the first or second.
  LineFit fits[6];
  e.lineShare = 1;
  for (int32_t k = 0; k < 6; ++k) {
    fits[k] = fit(*lines[k].centre, lines[k].dir, lines[k].guess);
    e.lineShare = std::min(e.lineShare, fits[k].unit > 0 ? fits[k].share : 0.0f);
    if (e.lineShare < kMinLineShare) return e;
  }

  // The axes at each corner: at the top right the symbol's (-1, 0) and (-1, 1),
  // at the bottom left its (0, -1) and (1, -1), pictured along the sides.
  CornerFrame corners[3];
  corners[0].across = scaled(along, fits[0].unit);
  corners[0].down = scaled(downward, fits[1].unit);
  corners[1].across = scaled(along, fits[2].unit);
  corners[1].down = sum(scaled(slant, fits[3].unit), corners[1].across);
  corners[2].down = scaled(downward, fits[4].unit);
  corners[2].across = sum(scaled(rise, fits[5].unit), corners[2].down);
  const Vector2 shifts[3] = {sum(scaled(along, fits[0].offset), scaled(downward, fits[1].offset)),
                             sum(scaled(back, fits[2].offset), scaled(slant, fits[3].offset)),
                             sum(scaled(up, fits[4].offset), scaled(rise, fits[5].offset))};
  const FinderCentre* centres[3] = {&a, &b, &c};
  e.finderShare = 1;
  for (int32_t k = 0; k < 3; ++k) {
    corners[k].x = centres[k]->x + shifts[k].x;
    corners[k].y = centres[k]->y + shifts[k].y;
    e.finderShare = std::min(e.finderShare, finderShare(shade, corners[k]));
  }
  if (e.finderShare < kMinFinderShare) {
    e.rejection = "no finder pattern on the symbol's axes";
    return e;
  }

  // Modules between the centres: a projective map of a side puts the geometric
  // mean of the ends' modules at its middle.
  const float modulesTop = top / std::sqrt(fits[0].unit * fits[2].unit);
  const float modulesLeft = left / std::sqrt(fits[1].unit * fits[4].unit);
  if (std::fabs(modulesTop - modulesLeft) >
      std::max(2.0f, kCountSlack * std::max(modulesTop, modulesLeft))) {
    e.rejection = "sides of different modules";
    return e;
  }
  const float estimate = (modulesTop + modulesLeft) / 2 + 7;
  if (estimate > kMaxDimension + 8) {
    e.rejection = "centres too far apart for a symbol";
    return e;
  }

  // The timing patterns on row and column 6, from the top-left separator to
  // the others': three modules in from the centres' lines, or a little less or
  // more at either end where a centre or an axis is a little off; blur loses
  // modules and never adds any, so the most modules counted.
  const int32_t expected = std::max(1, static_cast<int32_t>(std::lround(estimate)) - 16);
  const float contrast = std::min({fits[0].contrast, fits[1].contrast, fits[2].contrast});
  for (int32_t side = 0; side < 2; ++side) {
    const CornerFrame& from = corners[0];
    const CornerFrame& to = corners[side == 0 ? 1 : 2];
    const Vector2 step0 = side == 0 ? from.across : from.down;
    const Vector2 step1 = side == 0 ? to.across : to.down;
    const Vector2 in0 = side == 0 ? from.down : from.across;
    const Vector2 in1 = side == 0 ? to.down : to.across;
    int32_t best = -1;
    for (int32_t k = 0; k < 9; ++k) {
      constexpr float kInward[3] = {3.0f, 2.6f, 3.4f};
      const Vector2 start =
          sum({from.x, from.y}, sum(scaled(step0, 4.5f), scaled(in0, kInward[k % 3])));
      const Vector2 end = sum({to.x, to.y}, sum(scaled(step1, -4.5f), scaled(in1, kInward[k / 3])));
      const int32_t n = timingModules(shade, start, end, norm(step0), norm(step1), expected,
                                      kTimingSwing * contrast);
      best = std::max(best, n);
    }
    e.timingModules[side] = best;
  }
  const int32_t t0 = e.timingModules[0], t1 = e.timingModules[1];
  if (t0 < 0 || t1 < 0) {
    e.rejection = "no timing patterns";
    return e;
  }
  // Both counts one dimension of 21 + 4k (blur may lose a module at an end),
  // near the estimate.
  const float counted = static_cast<float>(t0 + t1) / 2 + 16;
  const int32_t dimension =
      21 + 4 * std::max(0, static_cast<int32_t>(std::lround((counted - 21) / 4)));
  if (std::abs(t0 + 16 - dimension) > 2 || std::abs(t1 + 16 - dimension) > 2 ||
      std::fabs(static_cast<float>(dimension) - estimate) >
          std::max(4.0f, kCountSlack * estimate)) {
    e.rejection = "timing patterns of another dimension";
    return e;
  }
  e.dimension = dimension;
  e.holds = true;
  e.rejection = nullptr;
  return e;
}

}  // namespace kelbar::scan
