/*
 * Maps label coordinates to frame pixels and back. The forward path bends the label round a
 * cylinder, scales, mirrors, turns and slants it in turned, divides for perspective in tilted and
 * shifts it in toFrame. toSymbol undoes these steps in reverse order, so a change to one path
 * needs its inverse in the other. The constructor runs turned and tilted on the label's corners,
 * so the fields those two read have to be set first.
 */
#include "tools/corpus/projection.h"

#include <algorithm>
#include <cmath>

#include "scan/scanner.h"

namespace kelbar::tools {
namespace {

float radians(float degrees) { return degrees * scan::kPi<float> / 180; }

}  // namespace

Projection::Projection(const Camera& c, const float region[4], float labelU0, float labelV0,
                       float labelU1, float labelV1, float columns)
    : camera_(c),
      cu_((labelU0 + labelU1) / 2),
      cv_((labelV0 + labelV1) / 2),
      cos_(std::cos(radians(c.turnDegrees))),
      sin_(std::sin(radians(c.turnDegrees))) {
  tiltX_ = std::cos(radians(c.tiltDegrees));
  tiltY_ = std::sin(radians(c.tiltDegrees));
  if (c.slantDegrees != 0) {
    squeeze_ = std::cos(radians(c.slantDegrees));
    slantX_ = std::cos(radians(c.slantAxisDegrees));
    slantY_ = std::sin(radians(c.slantAxisDegrees));
  }
  if (c.cylinderDegrees > 0) {
    // Half the columns span cylinderDegrees of arc: 100 columns at 60 degrees give a radius of 50
    // / 1.047, about 47.7 columns.
    radius_ = columns / 2 / radians(c.cylinderDegrees);
    around_ = radians(c.cylinderTurnDegrees);
    aroundSin_ = std::sin(around_);
  }
  scale_ = c.modulePixels;
  const float us[4] = {labelU0, labelU1, labelU1, labelU0};
  const float vs[4] = {labelV0, labelV0, labelV1, labelV1};
  // The first two passes may shrink the scale until the label fits; k_ is worked out again each
  // time because it depends on the scaled size. The last pass places the label even if rounding
  // leaves fit just under 1.
  for (int pass = 0; pass < 3; ++pass) {
    // The far side of a tilted label shrinks by `perspective` at the label's edge.
    float halfX = 0;
    for (int i = 0; i < 4; ++i) {
      const auto [tx, ty] = turned(us[i], vs[i]);
      halfX = std::max(halfX, std::fabs(tx * tiltX_ + ty * tiltY_));
    }
    // Makes the divisor at the far edge 1 / (1 - perspective): at 0.2 it is 1.25, which shrinks
    // that edge to 0.8.
    k_ = halfX > 0 ? (1 / (1 - c.perspective) - 1) / halfX : 0;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 4; ++i) {
      float x = 0, y = 0;
      tilted(us[i], vs[i], &x, &y);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    const float fit = std::min(c.fill * region[2] / (x1 - x0), c.fill * region[3] / (y1 - y0));
    if (fit < 1 && pass < 2) {
      scale_ *= fit;
      continue;
    }
    const float roomX = std::max(0.0f, region[2] - (x1 - x0)) / 2;
    const float roomY = std::max(0.0f, region[3] - (y1 - y0)) / 2;
    offsetX_ = region[0] + region[2] / 2 - (x0 + x1) / 2 +
               std::clamp(c.shiftX, -1.0f, 1.0f) * roomX * c.reach;
    offsetY_ = region[1] + region[3] / 2 - (y0 + y1) / 2 +
               std::clamp(c.shiftY, -1.0f, 1.0f) * roomY * c.reach;
    box_[0] = x0 + offsetX_ - 1;
    box_[1] = y0 + offsetY_ - 1;
    box_[2] = x1 + offsetX_ + 1;
    box_[3] = y1 + offsetY_ + 1;
    break;
  }
}

void Projection::toFrame(float u, float v, float* x, float* y) const {
  tilted(u, v, x, y);
  *x += offsetX_;
  *y += offsetY_;
}

bool Projection::toSymbol(float x, float y, float* u, float* v) const {
  if (x < box_[0] || x > box_[2] || y < box_[1] || y > box_[3]) return false;
  x -= offsetX_;
  y -= offsetY_;
  const float kx = k_ * tiltX_, ky = k_ * tiltY_;
  // tilted divides by d = 1 + k * t, which solved for the frame point gives d = 1 / (1 - k * x).
  // As that divisor nears zero the point nears the horizon, so a stretch of more than ten is
  // refused.
  if (1 - kx * x - ky * y < 0.1f) return false;
  const float d = 1 / (1 - kx * x - ky * y);
  x *= d;
  y *= d;
  if (squeeze_ != 1) {
    const float along = (x * slantX_ + y * slantY_) * (1 / squeeze_ - 1);
    x += along * slantX_;
    y += along * slantY_;
  }
  float a = x * cos_ + y * sin_;
  const float b = -x * sin_ + y * cos_;
  if (camera_.mirrored) a = -a;
  *v = b / scale_ + cv_;
  if (radius_ == 0) {
    *u = a / scale_ + cu_;
    return true;
  }
  const float sine = a / scale_ / radius_ + aroundSin_;
  // The line of sight misses the cylinder. v has been written by now, so a caller has to ignore
  // both outputs on false.
  if (std::fabs(sine) > 1) return false;
  *u = radius_ * (std::asin(sine) - around_) + cu_;
  return true;
}

float Projection::surfaceAngle(float u) const {
  return radius_ > 0 ? (u - cu_) / radius_ + around_ : 0;
}

std::pair<float, float> Projection::turned(float u, float v) const {
  float du = u - cu_;
  // Arc length becomes sideways distance as seen from the front; taking off aroundSin_ keeps the
  // label's middle at 0.
  if (radius_ > 0) du = radius_ * (std::sin(du / radius_ + around_) - aroundSin_);
  float a = du * scale_;
  const float b = (v - cv_) * scale_;
  if (camera_.mirrored) a = -a;
  float x = a * cos_ - b * sin_, y = a * sin_ + b * cos_;
  if (squeeze_ != 1) {
    const float along = (x * slantX_ + y * slantY_) * (1 - squeeze_);
    x -= along * slantX_;
    y -= along * slantY_;
  }
  return {x, y};
}

void Projection::tilted(float u, float v, float* x, float* y) const {
  const auto [tx, ty] = turned(u, v);
  const float d = 1 + k_ * tiltX_ * tx + k_ * tiltY_ * ty;
  *x = tx / d;
  *y = ty / d;
}

}  // namespace kelbar::tools
