#pragma once
// The choices the corpus's classes make for a frame: its size, the light and
// background, a little camera trouble, where and how turned its symbols lie,
// and the clutter of a frame without a symbol, each drawn from the frame's own
// generator.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

#include "tools/corpus/clutter.h"
#include "tools/corpus/corpus_plan.h"
#include "tools/corpus/scene.h"

namespace kelbar::tools {

struct Size {
  int32_t width, height;
};
constexpr Size kVga{640, 480}, k720{1280, 720}, k1080{1920, 1080}, k4k{3840, 2160};

void setSize(FramePlan& f, Size s);

// 1 or -1, evenly.
float randomSign(std::mt19937& r);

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

// A class of the corpus: how many frames it has (in the test subset too), and
// how one frame is chosen from its index and its own generator.
struct ClassSpec {
  const char* name;
  int32_t frames, testFrames;
  std::function<void(FramePlan&, std::mt19937&, const Planner&)> make;
};

// Any paper, ink and table, and now and then a shadow across the frame.
Lighting variedLight(std::mt19937& r, bool inverted);

// One symbol of `modulePixels` turned by `turn` degrees, anywhere in the frame.
Placement place(const SymbolMaster* m, float modulePixels, float turn, std::mt19937& r);

// One symbol in a frame of `sizes`, varied light and background, a little trouble.
void variedFrame(FramePlan& f, std::mt19937& r, const SymbolMaster* m,
                 std::initializer_list<Size> sizes, float modulePixels, float turn);

// A symbol placed near an edge or corner of the frame now and then.
void nearEdges(Placement& s, std::mt19937& r);

// A turn of `low` to `high` degrees from the horizontal or from the vertical, either sense,
// upside down now and then.
float steepTurn(std::mt19937& r, float low, float high);

// Several symbols, each in a cell of the frame so that none overlaps another.
void severalSymbols(FramePlan& f, std::mt19937& r, std::vector<const SymbolMaster*> masters);

// Frames without a symbol: their clutter, at several sizes, with the usual trouble.
void emptyFrame(FramePlan& f, std::mt19937& r, Clutter kind, float level);

}  // namespace kelbar::tools
