#pragma once
// What falls on a drawn frame after the labels: too little light, a shadow
// whose edge crosses a symbol, a bright blob of glare over part of it, and the
// smear of a camera that moved while it took the picture.
#include "tools/corpus/scene.h"
#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// A straight shadow edge across the symbol: the side beyond it is darkened to
// 1 - strength, through a soft penumbra.
struct ShadowEdge {
  float strength = 0;     // 0: no shadow
  float degrees = 0;      // the direction from the lit side into the shadow
  float at = 0;           // where the edge crosses, from the symbol's middle (-1 .. 1 of its half
                          // extent in that direction)
  float softModules = 1;  // the penumbra's width
};

// An elliptic highlight: each pixel moves towards white by strength times a
// Gaussian of its distance, clipped at white (a core stronger than 1 burns out).
struct Glare {
  float strength = 0;          // 0: none
  float at[2] = {0.5f, 0.5f};  // its centre as a point of the symbol's outline (0 .. 1, 0 .. 1)
  float radius = 0.1f;         // the Gaussian's sigma across, as a share of the symbol's size
  float elongation = 1;        // sigma along over sigma across
  float degrees = 0;           // the direction of its long axis
};

// Too little light: every grey level scaled by `exposure` (1: as drawn).
void expose(GreyImage& frame, float exposure);

void castShadow(GreyImage& frame, const DrawnSymbol& symbol, const ShadowEdge& shadow);
void addGlare(GreyImage& frame, const DrawnSymbol& symbol, const Glare& glare);

// Each pixel a mean of the frame along a segment of `length` pixels in the
// direction `degrees`, weighted more at one end by `skew` (0: evenly, 1: falling
// to nothing, as a camera that slows down), centred on its weighted middle so
// that nothing moves on the whole.
void motionBlur(GreyImage& frame, float length, float degrees, float skew = 0);

}  // namespace kelbar::tools
