/*
 * Fills in parts of a FramePlan from the generator passed in: size, light, background, mild camera
 * trouble and the placement of symbols. variedFrame, severalSymbols and emptyFrame put a whole
 * frame together from the smaller helpers, for one symbol, several or none. All draws come from
 * one generator, so their order is part of the result, and a draw added or moved changes
 * everything after it. The helpers expect a fresh plan, because some fields are written only when
 * a chance comes up.
 */
#include "tools/corpus/frame_choices.h"

#include <algorithm>
#include <utility>

#include "scan/scanner.h"
#include "tools/corpus/random_draws.h"

namespace kelbar::tools {
namespace {

// What lies around the labels: a plain table, a texture, a printed page or table.
void variedBackground(FramePlan& f, std::mt19937& r) {
  // One draw decides: 35 in 100 frames keep the plain table, 25 get blobs, 25 text and 15 a
  // printed table.
  const float pick = uniform(r, 0, 1);
  if (pick < 0.35f) return;
  f.clutter = true;
  if (pick < 0.6f) {
    f.clutterKind = Clutter::kBlobs;
    f.clutterLevel = uniform(r, 30, 400);
  } else if (pick < 0.85f) {
    f.clutterKind = Clutter::kText;
    f.clutterLevel = uniform(r, 6, 20);
  } else {
    f.clutterKind = Clutter::kTable;
    f.clutterLevel = uniform(r, 14, 30);
  }
}

// A little of the usual camera trouble: slight blur, sensor noise, compression.
void mildTrouble(FramePlan& f, std::mt19937& r) {
  // The three are drawn independently, so a frame may have all of them or none; a field whose
  // chance fails keeps its value.
  if (chance(r, 0.5f)) f.blurPixels = uniform(r, 0.2f, 0.8f);
  if (chance(r, 0.4f)) f.noise = uniform(r, 2, 8);
  if (chance(r, 0.2f)) f.jpegQuality = uniformInt(r, 50, 90);
}

// Bars between a third and four fifths of the symbol's width high.
float barModules(const SymbolMaster* m, std::mt19937& r) {
  // A symbol 95 modules wide gets bars 33 to 76 modules high. QR symbols get 0 and use no draw.
  return m->linear ? m->columns() * uniform(r, 0.35f, 0.8f) : 0;
}

}  // namespace

void setSize(FramePlan& f, Size s) {
  f.width = s.width;
  f.height = s.height;
}

float randomSign(std::mt19937& r) { return chance(r, 0.5f) ? 1.0f : -1.0f; }

Lighting variedLight(std::mt19937& r, bool inverted) {
  Lighting l;
  // The ranges leave at least 75 grey levels between paper and ink, also after the swap. The table
  // is drawn on its own and may come close to either.
  l.paper = static_cast<int32_t>(uniform(r, 160, 235));
  l.ink = static_cast<int32_t>(uniform(r, 15, 85));
  if (inverted) std::swap(l.paper, l.ink);
  l.table = static_cast<int32_t>(uniform(r, 50, 200));
  l.gradient = chance(r, 0.4f) ? uniform(r, 0.15f, 0.5f) : 0;
  l.gradientAngle = uniform(r, -scan::kPi<float>, scan::kPi<float>);
  return l;
}

Placement place(const SymbolMaster* m, float modulePixels, float turn, std::mt19937& r) {
  Placement p;
  p.master = m;
  p.camera.modulePixels = modulePixels;
  p.camera.turnDegrees = turn;
  p.camera.shiftX = uniform(r, -1, 1);
  p.camera.shiftY = uniform(r, -1, 1);
  // Bar height, fill and reach are set here but not in planFirstCorpus, whose placements keep the
  // defaults for them.
  p.camera.barModules = barModules(m, r);
  p.camera.fill = 0.98f;
  p.camera.reach = 1;
  return p;
}

void variedFrame(FramePlan& f, std::mt19937& r, const SymbolMaster* m,
                 std::initializer_list<Size> sizes, float modulePixels, float turn) {
  // Sizes go round by frame index, not by chance: with four sizes, frame 6 takes the third. The
  // list must not be empty.
  setSize(f, sizes.begin()[f.index % sizes.size()]);
  f.symbols = {place(m, modulePixels, turn, r)};
  f.light = variedLight(r, false);
  variedBackground(f, r);
  mildTrouble(f, r);
}

void nearEdges(Placement& s, std::mt19937& r) {
  // The axes are drawn separately: about 9 in 100 symbols go to a corner, 42 to one edge, and 49
  // stay where place put them.
  if (chance(r, 0.3f)) s.camera.shiftX = randomSign(r) * uniform(r, 0.9f, 1);
  if (chance(r, 0.3f)) s.camera.shiftY = randomSign(r) * uniform(r, 0.9f, 1);
}

// For example 20 may become 70, then -70, and upside down 110. The half turn is added against the
// sign, which keeps the result between -180 and 180.
float steepTurn(std::mt19937& r, float low, float high) {
  float a = uniform(r, low, high);
  if (chance(r, 0.5f)) a = 90 - a;
  a *= randomSign(r);
  if (chance(r, 0.25f)) a += a > 0 ? -180 : 180;
  return a;
}

// Takes the masters by value because it shuffles them. The plan's size must already be set and its
// symbols empty, as placements are appended.
void severalSymbols(FramePlan& f, std::mt19937& r, std::vector<const SymbolMaster*> masters) {
  std::shuffle(masters.begin(), masters.end(), r);
  const int32_t n = static_cast<int32_t>(masters.size());
  const bool across = chance(r, 0.6f);
  // Two symbols share two cells, side by side or stacked; up to four use 2 x 2 cells, and more use
  // 3 x 2. There are never more than six cells, so six is the limit for masters.
  const int32_t columns = n == 2 ? (across ? 2 : 1) : n <= 4 ? 2 : 3;
  const int32_t rows = n == 2 ? (across ? 1 : 2) : 2;
  std::vector<int32_t> cells(static_cast<size_t>(columns * rows));
  for (size_t c = 0; c < cells.size(); ++c) cells[c] = static_cast<int32_t>(c);
  // With fewer symbols than cells, the shuffle decides which cells stay empty.
  std::shuffle(cells.begin(), cells.end(), r);
  // Uneven cells: the split between two columns or rows wanders.
  const float splitX = columns == 2 ? uniform(r, 0.4f, 0.6f) : 0;
  const float splitY = rows == 2 ? uniform(r, 0.4f, 0.6f) : 0;
  // Gives start and length of cell k along one axis. A width of 1280 split at 0.4 gives 0 to 512
  // and 512 to 1280; three columns of 1920 are 640 each, and the split is ignored.
  auto edges = [](int32_t count, float split, float length, int32_t k, float* at, float* size) {
    if (count == 2) {
      *at = k == 0 ? 0 : split * length;
      *size = k == 0 ? split * length : (1 - split) * length;
    } else {
      *at = k * length / count;
      *size = length / count;
    }
  };
  for (int32_t k = 0; k < n; ++k) {
    const SymbolMaster* m = masters[static_cast<size_t>(k)];
    const float modulePixels = m->linear ? uniform(r, 1.5f, 3.5f) : uniform(r, 2, 5);
    const float turn = (chance(r, 0.25f) ? 90 * randomSign(r) : 0) + uniform(r, -8, 8);
    Placement s = place(m, modulePixels, turn, r);
    const int32_t cell = cells[static_cast<size_t>(k)];
    float* region = s.camera.region;
    // Cells are numbered row by row: with three columns, cell 4 is column 1 of row 1. region holds
    // left, top, width and height in pixels.
    edges(columns, splitX, static_cast<float>(f.width), cell % columns, &region[0], &region[2]);
    edges(rows, splitY, static_cast<float>(f.height), cell / columns, &region[1], &region[3]);
    f.symbols.push_back(s);
  }
  // The label's level is the number of symbols in the frame.
  f.level = static_cast<float>(n);
  f.light = variedLight(r, false);
  variedBackground(f, r);
  mildTrouble(f, r);
}

void emptyFrame(FramePlan& f, std::mt19937& r, Clutter kind, float level) {
  // In each ten frames three are 640 x 480, four 1280 x 720 and three 1920 x 1080, before the
  // largest size replaces some.
  static constexpr Size kSizes[10] = {kVga,  k720, k1080, k720, kVga,
                                      k1080, k720, k1080, kVga, k720};
  // 3840 x 2160 for five frames in 60, one of them among the first 28 (the test subset).
  setSize(f,
          f.index % 20 == 19 || (f.index % 20 == 9 && f.index >= 28) ? k4k : kSizes[f.index % 10]);
  f.clutter = true;
  f.clutterKind = kind;
  f.clutterLevel = f.level = level;
  // Only the gradient is varied; paper, ink and table keep the defaults of Lighting, unlike in
  // variedLight.
  f.light.gradient = chance(r, 0.3f) ? uniform(r, 0.15f, 0.5f) : 0;
  f.light.gradientAngle = uniform(r, -scan::kPi<float>, scan::kPi<float>);
  if (chance(r, 0.4f)) f.blurPixels = uniform(r, 0.3f, 1.2f);
  if (chance(r, 0.4f)) f.noise = uniform(r, 2, 10);
  if (chance(r, 0.25f)) f.jpegQuality = uniformInt(r, 30, 85);
}

}  // namespace kelbar::tools
