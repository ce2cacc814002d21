/*
 * Plans the classes with one trouble each by running every core master through every entry of a
 * list, then through five steps of blur and five of noise. A single helper makes each plan, and
 * its counters for seed, size and scale run on across all classes. The order of entries, masters
 * and steps therefore decides what each frame looks like: anything inserted changes all the frames
 * after it.
 */
#include "tools/corpus/first_corpus.h"

#include <initializer_list>
#include <map>
#include <random>
#include <string>

#include "scan/scanner.h"
#include "tools/corpus/frame_choices.h"

namespace kelbar::tools {

void planFirstCorpus(const MasterSet& m, std::vector<FramePlan>& plans) {
  // level is only the value put on the label; the fields after it cause the trouble, so an entry
  // with a strength sets both.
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
  // Each entry goes through all core masters once, so listing a class twice gives two frames per
  // master. They share the group, and the index simply runs on.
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
  // Only the core masters are used, so extra ones can be added to the masters file without
  // touching these frames.
  for (size_t k = 0; k < m.coreLinear; ++k) linear.push_back(&m.linear[k]);
  for (size_t k = 0; k < m.coreQr; ++k) qr.push_back(&m.qr[k]);
  // job seeds the generator and variant chooses size and scale; both advance by one per frame and
  // are never reset between classes.
  uint32_t job = 0;
  int32_t variant = 0;
  std::map<std::string, int32_t> counts;
  auto add = [&](const Trouble& d, const SymbolMaster* master) {
    FramePlan f;
    f.group = d.group;
    f.index = counts[d.group]++;
    f.level = d.level;
    // The draws that follow have a fixed order: shift x, shift y, paper, ink, table, gradient
    // angle. Low contrast skips the middle three.
    f.random.seed(1000003u * (++job));
    std::uniform_real_distribution<float> unit(-1, 1);
    // Odd variants are 1280 x 720, and the scale moves on every second frame. Variant 5 is large
    // with scale index 2: 5 pixels per module for a 1D symbol, 8 for a QR symbol.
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
      // unit gives -1 to 1, so paper stays within 12 of 200, ink within 12 of 38 and the table
      // within 20 of 110; the three never meet.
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
  // step is shared by both calls. Even steps take QR masters 0, 2, 4 and odd steps 1, 3, 5; as
  // blur uses steps 0 to 4, noise begins with the odd ones.
  auto steps = [&](const char* group, std::initializer_list<float> levels, bool blur) {
    for (float level : levels) {
      Trouble d{group};
      // The conditional below selects which field receives the level: blur in modules of the
      // symbol, or noise.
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

}  // namespace kelbar::tools
