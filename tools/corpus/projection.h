#pragma once
// A label's modules to frame pixels and back, as one camera sees it: wrapped
// round a cylinder, centred and scaled, mirrored, turned, squeezed by a slanted
// view, tilted by perspective, placed in its region. The renderer draws each
// pixel from where it lands on the label, and the labels give the frame
// positions of the label's own points, so both directions must agree.
#include <utility>

#include "tools/corpus/scene.h"

namespace kelbar::tools {

class Projection {
 public:
  // The label spans u0 .. u1 and v0 .. v1 in modules; the symbol's `columns`
  // are centred on it and set the cylinder's radius.
  Projection(const Camera& c, const float region[4], float labelU0, float labelV0, float labelU1,
             float labelV1, float columns);

  void toFrame(float u, float v, float* x, float* y) const;

  // False for a point outside the label's bounding box, beyond the horizon of a
  // tilted label or round the back of a cylinder.
  bool toSymbol(float x, float y, float* u, float* v) const;

  float scale() const { return scale_; }

  // Radians between the surface at column u and the side facing the camera (0 on a flat label).
  float surfaceAngle(float u) const;

 private:
  std::pair<float, float> turned(float u, float v) const;
  void tilted(float u, float v, float* x, float* y) const;

  Camera camera_;
  float cu_, cv_, cos_, sin_;
  float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
  float k_ = 0, tiltX_ = 1, tiltY_ = 0;  // the tilt's strength and direction
  float squeeze_ = 1, slantX_ = 1, slantY_ = 0;
  float radius_ = 0, around_ = 0, aroundSin_ = 0;  // cylinder radius in modules; 0 flat
  float box_[4] = {};
};

}  // namespace kelbar::tools
