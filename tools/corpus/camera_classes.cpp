#include "tools/corpus/camera_classes.h"

#include <algorithm>
#include <cmath>

#include "scan/scanner.h"
#include "tools/corpus/random_draws.h"

namespace kelbar::tools {
namespace {

// Near upright, now and then a quarter turn, and with `anyShare` any turn at all.
float labelTurn(std::mt19937& r, float anyShare) {
  if (chance(r, anyShare)) return uniform(r, -180, 180);
  const float quarter = chance(r, 0.25f) ? 90 * randomSign(r) : 0;
  return quarter + uniform(r, -8, 8);
}

// Three 1D symbols to one QR symbol.
const SymbolMaster* mostlyLinear(const Planner& p, int32_t k) {
  return k % 4 == 3 ? p.qr(k / 4) : p.linear(k);
}

struct Range {
  float low, high;
};
constexpr Range kLinearModules{2, 4.5f}, kQrModules{3, 6};

// One symbol in a frame of 640 x 480 to 1920 x 1080: its module size drawn
// first, then its turn (labelTurn).
void usualFrame(FramePlan& f, std::mt19937& r, const SymbolMaster* m, float anyTurn,
                Range linear = kLinearModules, Range qr = kQrModules) {
  const Range& modules = m->linear ? linear : qr;
  const float module = uniform(r, modules.low, modules.high);
  const float turn = labelTurn(r, anyTurn);
  variedFrame(f, r, m, {kVga, k720, k1080}, module, turn);
}

// The largest module at which the symbol's label, as turned, still fits the frame.
float largestModule(const Placement& s, Size size) {
  const SymbolMaster& m = *s.master;
  const float w = m.columns() + 2 * (m.linear ? kLinearQuietModules : kQrQuietModules);
  const float h = m.linear ? s.camera.barModules + 2 * kLinearMarginModules : w;
  const float c = std::fabs(std::cos(s.camera.turnDegrees * scan::kPi<float> / 180));
  const float n = std::fabs(std::sin(s.camera.turnDegrees * scan::kPi<float> / 180));
  return s.camera.fill * std::min(size.width / (w * c + h * n), size.height / (w * n + h * c));
}

// A close-up: modules of 8 to 20 pixels where the label fits, softly focused.
void closeUp(FramePlan& f, std::mt19937& r, const SymbolMaster* m, float turn) {
  const Size size = f.index % 3 == 2 ? k720 : k1080;
  variedFrame(f, r, m, {size}, 1, turn);
  Placement& s = f.symbols[0];
  const float wanted = uniform(r, 8, 20);
  if (m->linear) {
    // Bars that still leave the label's margins in the frame.
    s.camera.barModules = std::max(
        12.0f,
        std::min(s.camera.barModules, 0.9f * size.height / wanted - 2 * kLinearMarginModules));
  }
  s.camera.modulePixels = f.level = std::min(wanted, largestModule(s, size));
  f.blurPixels = uniform(r, 0.3f, 0.12f * f.level);
}

// Symbols printed side by side on one sheet, equal in size and lined up as on a
// page of labels, so that the finders of neighbours line up with each other's.
void qrSheet(FramePlan& f, std::mt19937& r) {
  const int32_t n = static_cast<int32_t>(f.symbols.size());
  const int32_t columns = 2, rows = n == 2 ? 1 : 2;
  const float sheetW = uniform(r, 0.6f, 0.95f) * f.width;
  const float sheetH = std::min(uniform(r, 0.6f, 0.95f) * f.height, sheetW * rows / columns * 1.3f);
  const float x0 = uniform(r, 0, f.width - sheetW), y0 = uniform(r, 0, f.height - sheetH);
  const float cellW = sheetW / columns, cellH = sheetH / rows;
  int32_t widest = 0;
  for (const Placement& s : f.symbols) widest = std::max(widest, s.master->columns());
  const float module =
      uniform(r, 0.6f, 0.9f) * std::min(cellW, cellH) / (widest + 2 * kQrQuietModules);
  const float quarter = chance(r, 0.2f) ? 90 * randomSign(r) : 0;
  const float turn = quarter + uniform(r, -5, 5);
  for (int32_t k = 0; k < n; ++k) {
    Camera& c = f.symbols[static_cast<size_t>(k)].camera;
    c.modulePixels = module;
    c.turnDegrees = turn;
    c.shiftX = c.shiftY = 0;
    const float region[4] = {x0 + (k % columns) * cellW, y0 + (k / columns) * cellH, cellW, cellH};
    std::copy(region, region + 4, c.region);
  }
}

}  // namespace

void addCameraClasses(std::vector<ClassSpec>& t) {
  // Ink spread (or its opposite) moves every edge of every bar by half the level.
  auto ink = [](float low, float high) {
    return [low, high](FramePlan& f, std::mt19937& r, const Planner& p) {
      f.level = uniform(r, low, high);
      usualFrame(f, r, p.linear(f.index * 3 + 1), 0.15f, {2, 5});
      f.symbols[0].camera.inkSpread = f.level;
    };
  };
  t.push_back({"ink-wide", 40, 10, ink(0.15f, 0.5f)});
  t.push_back({"ink-narrow", 40, 10, ink(-0.45f, -0.15f)});

  // Round a bottle or a can: the level is the arc the symbol's half spans.
  t.push_back({"cylinder", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = mostlyLinear(p, f.index);
                 f.level = uniform(r, 25, 55);
                 const Range modules = m->linear ? kLinearModules : kQrModules;
                 const float module = uniform(r, modules.low, modules.high);
                 // Upright, or lying on its side.
                 const float side = chance(r, 0.25f) ? 90 * randomSign(r) : 0;
                 variedFrame(f, r, m, {kVga, k720, k1080}, module, side + uniform(r, -6, 6));
                 Camera& c = f.symbols[0].camera;
                 c.cylinderDegrees = f.level;
                 c.cylinderTurnDegrees = uniform(r, -12, 12);
                 c.cylinderLightDegrees = uniform(r, -45, 45);
                 if (chance(r, 0.4f)) {
                   c.perspective = uniform(r, 0.02f, 0.08f);
                   c.tiltDegrees = uniform(r, -180, 180);
                 }
               }});

  // The far side 10 to 15 % shorter, in any direction, and foreshortened as by a
  // camera 10 to 35 degrees off head-on.
  t.push_back({"perspective-10-15", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index);
                 f.level = uniform(r, 0.1f, 0.15f);
                 usualFrame(f, r, m, 0.3f);
                 Camera& c = f.symbols[0].camera;
                 c.perspective = f.level;
                 c.tiltDegrees = c.slantAxisDegrees = uniform(r, -180, 180);
                 c.slantDegrees = uniform(r, 10, 35);
               }});

  // The camera moved by 0.6 to 2.5 modules while it took the picture, in any direction.
  t.push_back({"motion-blur", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 1);
                 f.level = uniform(r, 0.6f, 2.5f);
                 usualFrame(f, r, m, 0.2f, {1.8f, 4.5f}, {2.5f, 6});
                 f.motionModules = f.level;
                 f.motionDegrees = uniform(r, -180, 180);
                 f.motionSkew = uniform(r, 0, 1);
               }});

  // A shadow (of the phone, a hand) whose edge crosses the symbol; the level is its darkness.
  t.push_back({"shadow-edge", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 2);
                 f.level = uniform(r, 0.35f, 0.75f);
                 usualFrame(f, r, m, 0.2f);
                 f.shadow.strength = f.level;
                 f.shadow.degrees = uniform(r, -180, 180);
                 f.shadow.at = uniform(r, -0.6f, 0.6f);
                 f.shadow.softModules = uniform(r, 0.3f, 4);
               }});

  // A highlight on glossy print over part of the symbol; the level is its size.
  t.push_back({"glare", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 3);
                 f.level = uniform(r, 0.06f, 0.2f);
                 usualFrame(f, r, m, 0.2f);
                 f.glare.radius = f.level;
                 f.glare.strength = uniform(r, 0.8f, 1.8f);
                 f.glare.at[0] = uniform(r, 0.2f, 0.8f);
                 f.glare.at[1] = uniform(r, 0.2f, 0.8f);
                 f.glare.elongation = uniform(r, 1, 3);
                 f.glare.degrees = uniform(r, -180, 180);
               }});

  // Dim light: the frame's grey levels scaled by the level, with the noise and the
  // smoothing of a camera that amplifies a weak signal.
  t.push_back({"low-light", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const SymbolMaster* m = p.either(f.index + 4);
                 f.level = uniform(r, 0.15f, 0.35f);
                 usualFrame(f, r, m, 0.2f);
                 f.exposure = f.level;
                 f.noise = uniform(r, 2.5f, 7);
                 f.blurPixels = std::max(f.blurPixels, uniform(r, 0.3f, 1));
                 if (chance(r, 0.4f)) f.jpegQuality = uniformInt(r, 55, 85);
               }});

  t.push_back({"close-up-1d", 40, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 const float upsideDown = chance(r, 0.2f) ? 180 : 0;
                 const float turn = upsideDown + uniform(r, -8, 8);
                 closeUp(f, r, p.linear(f.index * 5 + 2), turn);
               }});
  t.push_back({"close-up-qr", 40, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 closeUp(f, r, p.qr(f.index * 2 + 1), labelTurn(r, 0.3f));
               }});

  // Two to four QR symbols: anywhere in the frame, or lined up on one sheet (of
  // one symbol repeated, now and then).
  t.push_back({"qr-several", 32, 8, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 setSize(f, f.index % 4 < 2 ? k1080 : k720);
                 const int32_t n = uniformInt(r, 2, 4);
                 const bool sheet = f.index % 2 == 1, repeated = sheet && chance(r, 0.5f);
                 std::vector<const SymbolMaster*> masters;
                 for (int32_t k = 0; k < n; ++k)
                   masters.push_back(p.qr(f.index * 3 + (repeated ? 0 : k * 5)));
                 severalSymbols(f, r, masters);
                 if (sheet) qrSheet(f, r);
               }});

  // Seen 35 to 62 degrees from head-on, in any direction, the far side shorter.
  t.push_back({"qr-angle", 40, 10, [](FramePlan& f, std::mt19937& r, const Planner& p) {
                 f.level = uniform(r, 35, 62);
                 usualFrame(f, r, p.qr(f.index + 1), 1);
                 Camera& c = f.symbols[0].camera;
                 c.slantDegrees = f.level;
                 c.slantAxisDegrees = uniform(r, -180, 180);
                 c.perspective = uniform(r, 0.03f, 0.12f);
                 c.tiltDegrees = c.slantAxisDegrees + (chance(r, 0.5f) ? 0 : 180);
               }});
}

}  // namespace kelbar::tools
