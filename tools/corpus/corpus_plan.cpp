/*
 * Builds the list of frame plans: first those of planFirstCorpus, then those of a table in which
 * each class has a name, two frame counts and a function. For each frame the class's function gets
 * a fresh plan and that plan's own generator, seeded from class name and index. Most functions let
 * variedFrame, severalSymbols or emptyFrame fill the plan and then overwrite what their class is
 * about, so those calls must come first. The generator stays in the plan with its state, and
 * drawing goes on from there. Plans point into the MasterSet, which must outlive them and not be
 * changed meanwhile.
 */
#include "tools/corpus/corpus_plan.h"

#include <algorithm>
#include <random>
#include <string>

#include "tools/corpus/camera_classes.h"
#include "tools/corpus/first_corpus.h"
#include "tools/corpus/frame_choices.h"
#include "tools/corpus/random_draws.h"

namespace kelbar::tools {
namespace {

// The index is added after the hash, so neighbouring frames have seeds 7919 apart, modulo 2^32.
// Renaming a class changes all its frames, while moving it in the table or changing its count
// leaves the others as they were.
uint32_t classSeed(const std::string& group, int32_t index) {
  uint32_t h = 2166136261u;  // FNV-1a of the class name
  for (char c : group) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h + 7919u * static_cast<uint32_t>(index);
}

// Names must differ from each other and from the first corpus's groups, because they make up file
// names. An extra draw from r in a function alters everything drawn after it in that class's
// frames.
std::vector<ClassSpec> classTable() {
  std::vector<ClassSpec> t;
  // Turned further than the rows of either pass cross a symbol from end to end.
  t.push_back({"turned-12-30", 64, 16, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 // steepTurn measures from either axis, so besides 12 to 30 degrees this gives 60
                 // to 78.
                 f.level = steepTurn(r, 12, 30);
                 variedFrame(f, r, p.linear(f.index), {kVga, k720, k1080, k720},
                             uniform(r, 1.5f, 4), f.level);
                 if (chance(r, 0.3f)) f.symbols[0].camera.perspective = uniform(r, 0.05f, 0.15f);
               }});
  t.push_back({"turned-30-60", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 // The upper bound is 45 because steepTurn replaces half of the angles by 90 minus
                 // the angle: 30 to 45 also yields 45 to 60.
                 f.level = steepTurn(r, 30, 45);
                 variedFrame(f, r, p.linear(f.index + 5), {k720, kVga, k1080}, uniform(r, 1.5f, 4),
                             f.level);
               }});
  t.push_back(
      {"qr-turned", 32, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
         f.level = uniform(r, -180, 180);
         variedFrame(f, r, p.qr(f.index), {kVga, k720, k1080}, uniform(r, 2.5f, 6), f.level);
       }});

  // Small symbols anywhere in large frames.
  auto small = [](Size size) {
    // size is captured by value, since the parameter is gone by the time the returned function is
    // called.
    return [size](FramePlan& f, std::mt19937& r, const Planner& p) {
      f.level = uniform(r, 1, 1.5f);
      const float turn = (chance(r, 0.3f) ? 90 * randomSign(r) : 0) + uniform(r, -3, 3);
      // Steps of three spread few frames over a long list: frames 0, 1 and 2 take masters 0, 3 and
      // 6, wrapping at the end.
      variedFrame(f, r, p.linear(f.index * 3), {size}, f.level, turn);
      // Has to follow variedFrame, which creates the symbol and sets the shifts that this
      // replaces.
      nearEdges(f.symbols[0], r);
    };
  };
  t.push_back({"small-1d-1080p", 48, 10, small(k1080)});
  t.push_back({"small-1d-4k", 24, 3, small(k4k)});
  auto qr2px = [](Size size) {
    return [size](FramePlan& f, std::mt19937& r, const Planner& p) {
      const SymbolMaster* m = p.qr(f.index * 3);
      // The module size is fixed at 2 pixels here, so the level records the symbol's width in
      // modules instead.
      f.level = static_cast<float>(m->columns());
      variedFrame(f, r, m, {size}, 2, chance(r, 0.7f) ? uniform(r, -5, 5) : uniform(r, -180, 180));
      nearEdges(f.symbols[0], r);
    };
  };
  t.push_back({"qr-2px-1080p", 32, 8, qr2px(k1080)});
  t.push_back({"qr-2px-4k", 16, 3, qr2px(k4k)});

  // Several symbols in one picture.
  t.push_back({"multi-1d", 32, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 // The size must be set before severalSymbols, which divides width and height into
                 // cells.
                 setSize(f, f.index % 2 ? k1080 : k720);
                 severalSymbols(f, r, {p.linear(f.index), p.linear(f.index + 7)});
               }});
  t.push_back({"multi-1d-qr", 32, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 setSize(f, f.index % 2 ? k1080 : k720);
                 severalSymbols(f, r, {p.linear(f.index * 5), p.qr(f.index)});
               }});
  t.push_back({"multi-3plus", 24, 6, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 setSize(f, f.index % 3 == 2 ? k4k : k1080);
                 const int32_t n = uniformInt(r, 3, 5);
                 // Every frame starts with one 1D and one QR symbol, so both kinds are present
                 // whatever the draws for the rest give.
                 std::vector<const SymbolMaster*> masters = {p.linear(f.index * 2), p.qr(f.index)};
                 for (int32_t k = 2; k < n; ++k)
                   masters.push_back(chance(r, 0.6f) ? p.linear(f.index * 2 + k * 9)
                                                     : p.qr(f.index + k * 5));
                 severalSymbols(f, r, masters);
               }});

  // Combined degradations.
  t.push_back({"blur-strong", 48, 12, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index);
                 variedFrame(f, r, m, {kVga, k720, k1080},
                             m->linear ? uniform(r, 2.5f, 5) : uniform(r, 3, 6), uniform(r, -5, 5));
                 // Clears the noise and compression that variedFrame may have drawn, leaving blur
                 // as the only camera trouble; the background and light stay.
                 f.noise = 0;
                 f.jpegQuality = 0;
                 f.blurPixels = f.level = uniform(r, 1.6f, 2.4f);
               }});
  t.push_back({"combined", 48, 12, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 // either takes 1D masters for even numbers and QR for odd ones, so with the
                 // offset frame 0 is qr(0) and frame 1 is linear(1).
                 const SymbolMaster* m = p.either(f.index + 1);
                 f.level = m->linear ? uniform(r, 2, 4.5f) : uniform(r, 2.5f, 5.5f);
                 variedFrame(f, r, m, {kVga, k720, k1080}, f.level, uniform(r, -5, 5));
                 // Fixed values replace the mild ones from variedFrame, so frames of this class
                 // differ in symbol, scale, turn and surroundings but not in these three.
                 f.blurPixels = 1.2f;
                 f.noise = 12;
                 f.jpegQuality = 40;
               }});
  t.push_back({"inverted", 40, 12, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 3);
                 variedFrame(f, r, m, {kVga, k720, k1080}, uniform(r, 2, 5),
                             chance(r, 0.7f) ? uniform(r, -6, 6) : uniform(r, -180, 180));
                 // Replaces the normal light from variedFrame by one with paper and ink swapped.
                 f.light = variedLight(r, true);
               }});

  addCameraClasses(t);

  // No symbol at all.
  auto empty = [&](const char* name, Clutter kind, float low, float high) {
    // The kind and bounds are captured by value because the function runs after this helper has
    // returned. The name is kept as a bare pointer, so it must be a string literal.
    t.push_back({name, 60, 28, [kind, low, high](FramePlan& f, std::mt19937& r, const Planner&) {
                   emptyFrame(f, r, kind, uniform(r, low, high));
                 }});
  };
  empty("empty-noise", Clutter::kNoise, 4, 60);
  empty("empty-blobs", Clutter::kBlobs, 8, 400);
  empty("empty-text", Clutter::kText, 7, 24);
  empty("empty-fine-print", Clutter::kText, 3.5f, 7);
  empty("empty-stripes", Clutter::kStripes, 2, 24);
  empty("empty-table", Clutter::kTable, 12, 32);
  empty("empty-bars", Clutter::kBars, 1, 4);
  // Symbols with one digit changed, so that their check digit fails: the bars of
  // a real symbol that no reader may report.
  t.push_back({"empty-decoy", 60, 28, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 // Without decoys the plan keeps its defaults, a plain 640 x 480 frame with
                 // nothing on it, and decoy() is not reached with an empty list.
                 if (!p.hasDecoys()) return;
                 // Used for the size, blur, noise and compression; the clutter, level and light it
                 // sets are all replaced below.
                 emptyFrame(f, r, Clutter::kBlobs, uniform(r, 30, 400));
                 f.clutter = chance(r, 0.6f);
                 f.clutterKind = chance(r, 0.5f) ? Clutter::kBlobs : Clutter::kText;
                 f.clutterLevel =
                     f.clutterKind == Clutter::kBlobs ? uniform(r, 30, 400) : uniform(r, 6, 20);
                 f.level = uniform(r, 1.5f, 4);
                 const float turn = chance(r, 0.5f) ? uniform(r, -8, 8) : uniform(r, -180, 180);
                 f.symbols = {place(p.decoy(f.index), f.level, turn, r)};
                 f.light = variedLight(r, false);
               }});
  return t;
}

}  // namespace

std::vector<FramePlan> planCorpus(const MasterSet& masters, bool test) {
  const Planner planner(masters);
  std::vector<FramePlan> plans;
  planFirstCorpus(masters, plans);
  for (const ClassSpec& spec : classTable()) {
    // The test subset is the beginning of each class, with the same indices and seeds as in the
    // full corpus, so its frames are identical to those.
    const int32_t frames = test ? std::min(spec.testFrames, spec.frames) : spec.frames;
    for (int32_t k = 0; k < frames; ++k) {
      FramePlan f;
      f.group = spec.name;
      f.index = k;
      f.random.seed(classSeed(spec.name, k));
      // f.random is passed by reference, so the plan that is stored holds the generator as the
      // choices left it.
      spec.make(f, f.random, planner);
      plans.push_back(f);
    }
  }
  return plans;
}

}  // namespace kelbar::tools
