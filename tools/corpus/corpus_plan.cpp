#include "tools/corpus/corpus_plan.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "scan/scanner.h"
#include "tools/corpus/random_draws.h"

namespace kelbar::tools {
namespace {

float sign(std::mt19937& r) { return chance(r, 0.5f) ? 1.0f : -1.0f; }

struct Size {
  int32_t width, height;
};
constexpr Size kVga{640, 480}, k720{1280, 720}, k1080{1920, 1080}, k4k{3840, 2160};

void setSize(FramePlan& f, Size s) {
  f.width = s.width;
  f.height = s.height;
}

// The first corpus, frame for frame and number for number as it was first made.
void planFirstCorpus(const MasterSet& m, std::vector<FramePlan>& plans) {
  struct Trouble {
    std::string group;
    float level = 0, blurModules = 0, noise = 0;
    int32_t jpegQuality = 0;
    float gradient = 0;
    bool lowContrast = false;
    float turn = 0;
    bool mirrored = false;
    float perspective = 0;
  };
  std::vector<Trouble> classes;
  classes.push_back({"clean"});
  classes.push_back({"clean"});
  for (float turn : {90.0f, 270.0f}) {
    Trouble d{"quarter-turn"};
    d.turn = d.level = turn;
    classes.push_back(d);
  }
  for (int32_t i = 0; i < 2; ++i) {
    Trouble d{"mirrored"};
    d.mirrored = true;
    classes.push_back(d);
  }
  for (float angle : {-7.0f, 4.0f}) {
    Trouble d{"rotated"};
    d.turn = d.level = angle;
    classes.push_back(d);
  }
  for (float p : {0.12f, 0.2f}) {
    Trouble d{"perspective"};
    d.perspective = d.level = p;
    classes.push_back(d);
  }
  for (float g : {0.5f, 0.7f}) {
    Trouble d{"gradient"};
    d.gradient = d.level = g;
    classes.push_back(d);
  }
  for (int32_t q : {15, 30}) {
    Trouble d{"jpeg"};
    d.jpegQuality = q;
    d.level = static_cast<float>(q);
    classes.push_back(d);
  }
  for (int32_t i = 0; i < 2; ++i) {
    Trouble d{"low-contrast"};
    d.lowContrast = true;
    d.level = 20;
    classes.push_back(d);
  }

  std::vector<const SymbolMaster*> linear, qr;
  for (size_t k = 0; k < m.coreLinear; ++k) linear.push_back(&m.linear[k]);
  for (size_t k = 0; k < m.coreQr; ++k) qr.push_back(&m.qr[k]);
  uint32_t job = 0;
  int32_t variant = 0;
  std::map<std::string, int32_t> counts;
  auto add = [&](const Trouble& d, const SymbolMaster* master) {
    FramePlan f;
    f.group = d.group;
    f.index = counts[d.group]++;
    f.level = d.level;
    f.random.seed(1000003u * (++job));
    std::uniform_real_distribution<float> unit(-1, 1);
    const bool large = variant % 2 == 1;
    setSize(f, large ? k720 : kVga);
    static constexpr float kLinearScales[2][4] = {{2, 2.5f, 3, 3.5f}, {3, 4, 5, 6}};
    static constexpr float kQrScales[2][3] = {{3, 4, 5}, {4, 6, 8}};
    Placement s;
    s.master = master;
    s.camera.modulePixels = master->linear ? kLinearScales[large][(variant / 2) % 4]
                                           : kQrScales[large][(variant / 2) % 3];
    ++variant;
    s.camera.turnDegrees = d.turn;
    s.camera.mirrored = d.mirrored;
    s.camera.perspective = d.perspective;
    s.camera.shiftX = unit(f.random);
    s.camera.shiftY = unit(f.random);
    f.symbols = {s};
    if (d.lowContrast) {
      // Ink and paper 20 grey levels apart, the table between them.
      f.light.paper = 150;
      f.light.ink = 130;
      f.light.table = 138;
    } else {
      f.light.paper = 200 + static_cast<int32_t>(12 * unit(f.random));
      f.light.ink = 38 + static_cast<int32_t>(12 * unit(f.random));
      f.light.table = 110 + static_cast<int32_t>(20 * unit(f.random));
    }
    f.light.gradient = d.gradient;
    f.light.gradientAngle = scan::kPi<float> * unit(f.random);
    f.blurModules = d.blurModules;
    f.noise = d.noise;
    f.jpegQuality = d.jpegQuality;
    plans.push_back(f);
  };
  for (const Trouble& d : classes) {
    for (const SymbolMaster* s : linear) add(d, s);
    for (const SymbolMaster* s : qr) add(d, s);
  }
  // Blur and noise in five steps each, for the decode-rate curves; QR versions alternate.
  size_t step = 0;
  auto steps = [&](const char* group, std::initializer_list<float> levels, bool blur) {
    for (float level : levels) {
      Trouble d{group};
      d.level = level;
      (blur ? d.blurModules : d.noise) = level;
      for (const SymbolMaster* s : linear) add(d, s);
      for (size_t k = step % 2; k < qr.size(); k += 2) add(d, qr[k]);
      ++step;
    }
  };
  steps("blur", {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}, true);
  steps("noise", {8, 16, 24, 32, 48}, false);
}

uint32_t classSeed(const std::string& group, int32_t index) {
  uint32_t h = 2166136261u;  // FNV-1a of the class name
  for (char c : group) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h + 7919u * static_cast<uint32_t>(index);
}

// Everything a class needs to choose its frames.
class Planner {
 public:
  explicit Planner(const MasterSet& m) : m_(m) {}

  const SymbolMaster* linear(int32_t k) const { return &m_.linear[k % m_.linear.size()]; }
  const SymbolMaster* qr(int32_t k) const { return &m_.qr[k % m_.qr.size()]; }
  const SymbolMaster* either(int32_t k) const { return k % 2 == 0 ? linear(k / 2) : qr(k / 2); }
  const SymbolMaster* decoy(int32_t k) const { return &m_.decoys[k % m_.decoys.size()]; }
  bool hasDecoys() const { return !m_.decoys.empty(); }

 private:
  const MasterSet& m_;
};

// Any paper, ink and table, and now and then a shadow across the frame.
Lighting variedLight(std::mt19937& r, bool inverted) {
  Lighting l;
  l.paper = static_cast<int32_t>(uniform(r, 160, 235));
  l.ink = static_cast<int32_t>(uniform(r, 15, 85));
  if (inverted) std::swap(l.paper, l.ink);
  l.table = static_cast<int32_t>(uniform(r, 50, 200));
  l.gradient = chance(r, 0.4f) ? uniform(r, 0.15f, 0.5f) : 0;
  l.gradientAngle = uniform(r, -scan::kPi<float>, scan::kPi<float>);
  return l;
}

// What lies around the labels: a plain table, a texture, a printed page or table.
void variedBackground(FramePlan& f, std::mt19937& r) {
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
  if (chance(r, 0.5f)) f.blurPixels = uniform(r, 0.2f, 0.8f);
  if (chance(r, 0.4f)) f.noise = uniform(r, 2, 8);
  if (chance(r, 0.2f)) f.jpegQuality = uniformInt(r, 50, 90);
}

// Bars between a third and four fifths of the symbol's width high.
float barModules(const SymbolMaster* m, std::mt19937& r) {
  return m->linear ? m->columns() * uniform(r, 0.35f, 0.8f) : 0;
}

Placement place(const SymbolMaster* m, float modulePixels, float turn, std::mt19937& r) {
  Placement p;
  p.master = m;
  p.camera.modulePixels = modulePixels;
  p.camera.turnDegrees = turn;
  p.camera.shiftX = uniform(r, -1, 1);
  p.camera.shiftY = uniform(r, -1, 1);
  p.camera.barModules = barModules(m, r);
  p.camera.fill = 0.98f;
  p.camera.reach = 1;
  return p;
}

// One symbol in a frame of `sizes`, varied light and background, a little trouble.
void variedFrame(FramePlan& f, std::mt19937& r, const SymbolMaster* m,
                 std::initializer_list<Size> sizes, float modulePixels, float turn) {
  setSize(f, sizes.begin()[f.index % sizes.size()]);
  f.symbols = {place(m, modulePixels, turn, r)};
  f.light = variedLight(r, false);
  variedBackground(f, r);
  mildTrouble(f, r);
}

// A symbol placed near an edge or corner of the frame now and then.
void nearEdges(Placement& s, std::mt19937& r) {
  if (chance(r, 0.3f)) s.camera.shiftX = sign(r) * uniform(r, 0.9f, 1);
  if (chance(r, 0.3f)) s.camera.shiftY = sign(r) * uniform(r, 0.9f, 1);
}

// A turn of `low` to `high` degrees from the horizontal or from the vertical, either sense,
// upside down now and then.
float steepTurn(std::mt19937& r, float low, float high) {
  float a = uniform(r, low, high);
  if (chance(r, 0.5f)) a = 90 - a;
  a *= sign(r);
  if (chance(r, 0.25f)) a += a > 0 ? -180 : 180;
  return a;
}

// Several symbols, each in a cell of the frame so that none overlaps another.
void severalSymbols(FramePlan& f, std::mt19937& r, std::vector<const SymbolMaster*> masters) {
  std::shuffle(masters.begin(), masters.end(), r);
  const int32_t n = static_cast<int32_t>(masters.size());
  const bool across = chance(r, 0.6f);
  const int32_t columns = n == 2 ? (across ? 2 : 1) : n <= 4 ? 2 : 3;
  const int32_t rows = n == 2 ? (across ? 1 : 2) : 2;
  std::vector<int32_t> cells(static_cast<size_t>(columns * rows));
  for (size_t c = 0; c < cells.size(); ++c) cells[c] = static_cast<int32_t>(c);
  std::shuffle(cells.begin(), cells.end(), r);
  // Uneven cells: the split between two columns or rows wanders.
  const float splitX = columns == 2 ? uniform(r, 0.4f, 0.6f) : 0;
  const float splitY = rows == 2 ? uniform(r, 0.4f, 0.6f) : 0;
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
    const float turn = (chance(r, 0.25f) ? 90 * sign(r) : 0) + uniform(r, -8, 8);
    Placement s = place(m, modulePixels, turn, r);
    const int32_t cell = cells[static_cast<size_t>(k)];
    float* region = s.camera.region;
    edges(columns, splitX, static_cast<float>(f.width), cell % columns, &region[0], &region[2]);
    edges(rows, splitY, static_cast<float>(f.height), cell / columns, &region[1], &region[3]);
    f.symbols.push_back(s);
  }
  f.level = static_cast<float>(n);
  f.light = variedLight(r, false);
  variedBackground(f, r);
  mildTrouble(f, r);
}

// Frames without a symbol: their clutter, at several sizes, with the usual trouble.
void emptyFrame(FramePlan& f, std::mt19937& r, Clutter kind, float level) {
  static constexpr Size kSizes[10] = {kVga,  k720, k1080, k720, kVga,
                                      k1080, k720, k1080, kVga, k720};
  // 3840 x 2160 for five frames in 60, one of them among the first 28 (the test subset).
  setSize(f,
          f.index % 20 == 19 || (f.index % 20 == 9 && f.index >= 28) ? k4k : kSizes[f.index % 10]);
  f.clutter = true;
  f.clutterKind = kind;
  f.clutterLevel = f.level = level;
  f.light.gradient = chance(r, 0.3f) ? uniform(r, 0.15f, 0.5f) : 0;
  f.light.gradientAngle = uniform(r, -scan::kPi<float>, scan::kPi<float>);
  if (chance(r, 0.4f)) f.blurPixels = uniform(r, 0.3f, 1.2f);
  if (chance(r, 0.4f)) f.noise = uniform(r, 2, 10);
  if (chance(r, 0.25f)) f.jpegQuality = uniformInt(r, 30, 85);
}

struct ClassSpec {
  const char* name;
  int32_t frames, testFrames;
  std::function<void(FramePlan&, std::mt19937&, const Planner&)> make;
};

std::vector<ClassSpec> classTable() {
  std::vector<ClassSpec> t;
  // Turned further than the rows of either pass cross a symbol from end to end.
  t.push_back({"turned-12-30", 64, 16, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 f.level = steepTurn(r, 12, 30);
                 variedFrame(f, r, p.linear(f.index), {kVga, k720, k1080, k720},
                             uniform(r, 1.5f, 4), f.level);
                 if (chance(r, 0.3f)) f.symbols[0].camera.perspective = uniform(r, 0.05f, 0.15f);
               }});
  t.push_back({"turned-30-60", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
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
    return [size](FramePlan& f, std::mt19937& r, const Planner& p) {
      f.level = uniform(r, 1, 1.5f);
      const float turn = (chance(r, 0.3f) ? 90 * sign(r) : 0) + uniform(r, -3, 3);
      variedFrame(f, r, p.linear(f.index * 3), {size}, f.level, turn);
      nearEdges(f.symbols[0], r);
    };
  };
  t.push_back({"small-1d-1080p", 48, 10, small(k1080)});
  t.push_back({"small-1d-4k", 24, 3, small(k4k)});
  auto qr2px = [](Size size) {
    return [size](FramePlan& f, std::mt19937& r, const Planner& p) {
      const SymbolMaster* m = p.qr(f.index * 3);
      f.level = static_cast<float>(m->columns());
      variedFrame(f, r, m, {size}, 2, chance(r, 0.7f) ? uniform(r, -5, 5) : uniform(r, -180, 180));
      nearEdges(f.symbols[0], r);
    };
  };
  t.push_back({"qr-2px-1080p", 32, 8, qr2px(k1080)});
  t.push_back({"qr-2px-4k", 16, 3, qr2px(k4k)});

  // Several symbols in one picture.
  t.push_back({"multi-1d", 32, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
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
                 f.noise = 0;
                 f.jpegQuality = 0;
                 f.blurPixels = f.level = uniform(r, 1.6f, 2.4f);
               }});
  t.push_back({"combined", 48, 12, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 1);
                 f.level = m->linear ? uniform(r, 2, 4.5f) : uniform(r, 2.5f, 5.5f);
                 variedFrame(f, r, m, {kVga, k720, k1080}, f.level, uniform(r, -5, 5));
                 f.blurPixels = 1.2f;
                 f.noise = 12;
                 f.jpegQuality = 40;
               }});
  t.push_back({"inverted", 40, 12, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 3);
                 variedFrame(f, r, m, {kVga, k720, k1080}, uniform(r, 2, 5),
                             chance(r, 0.7f) ? uniform(r, -6, 6) : uniform(r, -180, 180));
                 f.light = variedLight(r, true);
               }});

  // No symbol at all.
  auto empty = [&](const char* name, Clutter kind, float low, float high) {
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
                 if (!p.hasDecoys()) return;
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
    const int32_t frames = test ? std::min(spec.testFrames, spec.frames) : spec.frames;
    for (int32_t k = 0; k < frames; ++k) {
      FramePlan f;
      f.group = spec.name;
      f.index = k;
      f.random.seed(classSeed(spec.name, k));
      spec.make(f, f.random, planner);
      plans.push_back(f);
    }
  }
  return plans;
}

}  // namespace kelbar::tools
