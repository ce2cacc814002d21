#include "scan/qr/qr_geometry.h"

#include <algorithm>
#include <cmath>

namespace kelbar::scan {
namespace {

// Centres closer than this many of the finder's row modules are no symbol's
// (a version 1 symbol has 14 between them, foreshortened to a third or more).
constexpr float kLeastModulesApart = 4.5f;

float distance(const FinderCentre& a, const FinderCentre& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

const char* rejectionAtEveryCorner(const FinderCentre centres[3], const QrShapeLimits& limits) {
  int unconfirmed = 0;
  for (int k = 0; k < 3; ++k) unconfirmed += centres[k].confirmations < 2.0f;
  if (unconfirmed > limits.unconfirmedCentres) return "finder patterns seen on one row only";
  const float smallest =
      std::min({centres[0].moduleSize, centres[1].moduleSize, centres[2].moduleSize});
  const float largest =
      std::max({centres[0].moduleSize, centres[1].moduleSize, centres[2].moduleSize});
  if (smallest <= 0 || largest > smallest * limits.moduleSizeRatio) return "module sizes disagree";
  return nullptr;
}

namespace {

// The geometry but its verdict, and why the shape can be no symbol's (null
// when it can): the pool asks for the verdict alone, of many triples.
const char* describe(const FinderCentre centres[3], const QrShapeLimits& limits, int corner,
                     QrGeometry& g) {
  if (corner < 0 || corner > 2) {
    // The corner pattern is the one not on the longest side (the diagonal).
    const float d01 = distance(centres[0], centres[1]);
    const float d12 = distance(centres[1], centres[2]);
    const float d02 = distance(centres[0], centres[2]);
    corner = 2;
    if (d12 >= d01 && d12 >= d02) {
      corner = 0;
    } else if (d02 >= d01 && d02 >= d12) {
      corner = 1;
    }
  }
  const FinderCentre& c = centres[corner];
  FinderCentre a = centres[(corner + 1) % 3];
  FinderCentre b = centres[(corner + 2) % 3];
  // In image coordinates (y down) top-right x bottom-left turns positively.
  const float cross = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
  if (cross < 0) std::swap(a, b);
  g.topLeft = c;
  g.topRight = a;
  g.bottomLeft = b;

  const float sizes[3] = {centres[0].moduleSize, centres[1].moduleSize, centres[2].moduleSize};
  const float top = distance(c, a);
  const float left = distance(c, b);
  // The finder measures a pattern along the rows: across a symbol turned by
  // an angle the pattern is wider by one over the larger of its cosine and
  // sine (the square root of 2 at 45 degrees).
  const float along = top > 0 ? std::max(std::fabs(a.x - c.x), std::fabs(a.y - c.y)) / top : 1;
  g.moduleSize = (sizes[0] + sizes[1] + sizes[2]) / 3.0f * along;

  if (g.moduleSize > 0) g.rawDimension = (top + left) / 2.0f / g.moduleSize + 7.0f;
  const int k =
      std::max(0, std::min(39, static_cast<int>(std::lround((g.rawDimension - 21.0f) / 4.0f))));
  g.dimension = 21 + 4 * k;
  g.version = (g.dimension - 17) / 4;

  // Each check names what a real symbol has and noise rarely does.
  if (const char* any = rejectionAtEveryCorner(centres, limits)) return any;
  if (std::min(top, left) < kLeastModulesApart * g.moduleSize)
    return "centres too close for a symbol";
  if (std::fabs(top - left) > std::max(top, left) * limits.sideMismatch)
    return "sides at the corner differ";
  if (std::fabs(((a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y)) / (top * left)) >
      limits.cornerCosine) {
    return "no right angle at the corner";
  }
  return nullptr;
}

}  // namespace

QrGeometry describeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits,
                            int corner) {
  QrGeometry g;
  const char* rejection = describe(centres, limits, corner, g);
  g.plausible = rejection == nullptr;
  if (rejection != nullptr) g.rejection = rejection;
  return g;
}

void qrSquareCorners(const FinderCentre& tl, const FinderCentre& tr, const FinderCentre& bl,
                     int dimension, float out, FramePoint corners[4]) {
  const float span = static_cast<float>(std::max(8, dimension - 7));
  const float ux = (tr.x - tl.x) / span, uy = (tr.y - tl.y) / span;
  const float vx = (bl.x - tl.x) / span, vy = (bl.y - tl.y) / span;
  corners[0] = {tl.x - out * (ux + vx), tl.y - out * (uy + vy)};
  corners[1] = {tr.x + out * (ux - vx), tr.y + out * (uy - vy)};
  corners[2] = {tr.x + bl.x - tl.x + out * (ux + vx), tr.y + bl.y - tl.y + out * (uy + vy)};
  corners[3] = {bl.x + out * (vx - ux), bl.y + out * (vy - uy)};
}

bool mayBeQrSymbol(const FinderCentre centres[3], const QrShapeLimits& limits, int corner) {
  QrGeometry g;
  return describe(centres, limits, corner, g) == nullptr;
}

}  // namespace kelbar::scan
