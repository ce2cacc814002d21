#pragma once
// Which frames the corpus holds. The first corpus's classes (one kind of trouble
// each: clean, quarter-turn, mirrored, rotated, perspective, gradient, jpeg,
// low-contrast, blur, noise) are made frame for frame as they always were; the
// other classes are a table, each a number of frames whose symbols, sizes,
// placements, angles, lighting and degradations follow from the class and the
// frame's index alone (camera_classes.h: the kinds phone cameras give). The
// same masters always give the same frames; the test subset is the first corpus
// and the first frames of every other class.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/corpus/clutter.h"
#include "tools/corpus/light_and_motion.h"
#include "tools/corpus/scene.h"

namespace kelbar::tools {

struct MasterSet {
  std::vector<SymbolMaster> linear, qr, decoys;
  // The first symbols of each kind are the core that the first corpus's classes use.
  size_t coreLinear = 0, coreQr = 0;
};

// One frame to draw and label.
struct FramePlan {
  std::string group;
  int32_t index = 0;  // within its class
  float level = 0;
  std::mt19937 random;  // what the drawing (noise, clutter) goes on with after the plan
  int32_t width = 640, height = 480;
  std::vector<Placement> symbols;  // decoys among them are drawn, not labelled
  Lighting light;
  bool clutter = false;  // the background (or the whole of a frame without a symbol)
  Clutter clutterKind = Clutter::kNoise;
  float clutterLevel = 0;
  float blurPixels = 0;
  float blurModules = 0;  // blur relative to the first symbol's module size
  ShadowEdge shadow;      // across the first symbol
  Glare glare;            // over the first symbol
  // The camera's smear, in the first symbol's modules, and how unevenly (motionBlur).
  float motionModules = 0, motionDegrees = 0, motionSkew = 0;
  float exposure = 1;  // below 1: too little light, every grey level scaled down
  float noise = 0;
  int32_t jpegQuality = 0;
};

// The full corpus, or (test) the subset that ctest scans.
std::vector<FramePlan> planCorpus(const MasterSet& masters, bool test);

}  // namespace kelbar::tools
