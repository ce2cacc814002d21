#include "tools/corpus/scene.h"
#include "scan/scanner.h"

#include <algorithm>
#include <cmath>

namespace kelbar::tools {
namespace {

constexpr int32_t kSamples = 4;            // per pixel and axis
constexpr float kLinearQuietModules = 12;  // label margin left and right of a 1D symbol
constexpr float kLinearMarginModules = 4;  // above and below the bars
constexpr float kQrQuietModules = 4;

// Symbol modules to frame pixels and back: centre on the label, scale, mirror,
// turn, tilt (a projective squeeze along x), place in the region.
class Projection {
 public:
  Projection(const Camera& c, const float region[4], float labelU0, float labelV0, float labelU1,
             float labelV1)
      : camera_(c),
        cu_((labelU0 + labelU1) / 2),
        cv_((labelV0 + labelV1) / 2),
        cos_(std::cos(c.turnDegrees * scan::kPi<float> / 180)),
        sin_(std::sin(c.turnDegrees * scan::kPi<float> / 180)) {
    scale_ = c.modulePixels;
    const float us[4] = {labelU0, labelU1, labelU1, labelU0};
    const float vs[4] = {labelV0, labelV0, labelV1, labelV1};
    for (int pass = 0; pass < 3; ++pass) {
      // The far side of a tilted label shrinks by `perspective` at its right edge.
      float halfX = 0;
      for (int i = 0; i < 4; ++i) halfX = std::max(halfX, std::fabs(turned(us[i], vs[i]).first));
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

  void toFrame(float u, float v, float* x, float* y) const {
    tilted(u, v, x, y);
    *x += offsetX_;
    *y += offsetY_;
  }

  // False for a point outside the label's bounding box or beyond the horizon of a tilted label.
  bool toSymbol(float x, float y, float* u, float* v) const {
    if (x < box_[0] || x > box_[2] || y < box_[1] || y > box_[3]) return false;
    x -= offsetX_;
    y -= offsetY_;
    if (1 - k_ * x < 0.1f) return false;
    const float d = 1 / (1 - k_ * x);
    x *= d;
    y *= d;
    float a = x * cos_ + y * sin_;
    const float b = -x * sin_ + y * cos_;
    if (camera_.mirrored) a = -a;
    *u = a / scale_ + cu_;
    *v = b / scale_ + cv_;
    return true;
  }

  float scale() const { return scale_; }

 private:
  std::pair<float, float> turned(float u, float v) const {
    float a = (u - cu_) * scale_;
    const float b = (v - cv_) * scale_;
    if (camera_.mirrored) a = -a;
    return {a * cos_ - b * sin_, a * sin_ + b * cos_};
  }
  void tilted(float u, float v, float* x, float* y) const {
    const auto [tx, ty] = turned(u, v);
    const float d = 1 + k_ * tx;
    *x = tx / d;
    *y = ty / d;
  }

  Camera camera_;
  float cu_, cv_, cos_, sin_;
  float scale_ = 1, k_ = 0, offsetX_ = 0, offsetY_ = 0;
  float box_[4] = {};
};

// One label as drawn: its master, projection and extent in modules.
struct Sheet {
  const SymbolMaster* master;
  Projection projection;
  float columns, rows, quiet, margin;
};

Sheet makeSheet(const Placement& p, int32_t width, int32_t height) {
  const SymbolMaster& m = *p.master;
  const Camera& c = p.camera;
  float region[4] = {c.region[0], c.region[1], c.region[2], c.region[3]};
  if (region[2] <= 0 || region[3] <= 0) {
    region[0] = region[1] = 0;
    region[2] = static_cast<float>(width);
    region[3] = static_cast<float>(height);
  }
  const float columns = static_cast<float>(m.columns());
  const float rows = !m.linear          ? static_cast<float>(m.modules.size())
                     : c.barModules > 0 ? c.barModules
                                        : std::min(region[2], region[3]) / 3.0f / c.modulePixels;
  const float quiet = m.linear ? kLinearQuietModules : kQrQuietModules;
  const float margin = m.linear ? kLinearMarginModules : kQrQuietModules;
  return {&m,      Projection(c, region, -quiet, -margin, columns + quiet, rows + margin),
          columns, rows,
          quiet,   margin};
}

}  // namespace

std::vector<DrawnSymbol> renderScene(GreyImage& frame, int32_t width, int32_t height,
                                     const std::vector<Placement>& symbols, const Lighting& light) {
  std::vector<Sheet> sheets;
  std::vector<DrawnSymbol> drawn;
  for (const Placement& p : symbols) {
    sheets.push_back(makeSheet(p, width, height));
    const Sheet& s = sheets.back();
    DrawnSymbol d;
    d.modulePixels = s.projection.scale();
    const float corners[4][2] = {{0, 0}, {s.columns, 0}, {s.columns, s.rows}, {0, s.rows}};
    for (int k = 0; k < 4; ++k)
      s.projection.toFrame(corners[k][0], corners[k][1], &d.outline[k][0], &d.outline[k][1]);
    if (!s.master->linear) {
      const float n = s.columns;
      const float at[3][2] = {{3.5f, 3.5f}, {n - 3.5f, 3.5f}, {3.5f, n - 3.5f}};
      for (int k = 0; k < 3; ++k)
        s.projection.toFrame(at[k][0], at[k][1], &d.centres[k][0], &d.centres[k][1]);
    }
    drawn.push_back(d);
  }
  const bool background = !frame.pixels.empty();
  if (!background) {
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width) * height);
  }

  // What the scene shows at a point: 0 the table, 1 + 2k label k's paper, 2 + 2k its ink.
  auto category = [&](float px, float py) -> int32_t {
    for (size_t k = 0; k < sheets.size(); ++k) {
      const Sheet& s = sheets[k];
      float u = 0, v = 0;
      if (!s.projection.toSymbol(px, py, &u, &v)) continue;
      if (u < -s.quiet || u >= s.columns + s.quiet || v < -s.margin || v >= s.rows + s.margin)
        continue;
      const auto& modules = s.master->modules;
      const bool ink =
          u >= 0 && u < s.columns && v >= 0 && v < s.rows &&
          modules[s.master->linear ? 0 : static_cast<size_t>(v)][static_cast<size_t>(u)];
      return static_cast<int32_t>(1 + 2 * k + (ink ? 1 : 0));
    }
    return 0;
  };
  // The table: a slow wave, so that it is not one flat grey. Its factors at
  // pixel centres are kept, supersamples work them out.
  std::vector<float> waveX(static_cast<size_t>(width)), waveY(static_cast<size_t>(height));
  if (!background) {
    for (int32_t x = 0; x < width; ++x) waveX[static_cast<size_t>(x)] = std::sin((x + 0.5f) / 41);
    for (int32_t y = 0; y < height; ++y) waveY[static_cast<size_t>(y)] = std::cos((y + 0.5f) / 57);
  }
  auto shade = [&](int32_t c, int32_t x, int32_t y, float px, float py) -> float {
    if (c != 0) return static_cast<float>(c % 2 == 1 ? light.paper : light.ink);
    if (background) return frame.pixels[static_cast<size_t>(y) * width + x];
    return light.table + 12 * std::sin(px / 41) * std::cos(py / 57);
  };
  auto centreShade = [&](int32_t c, int32_t x, int32_t y) -> float {
    if (c != 0 || background) return shade(c, x, y, x + 0.5f, y + 0.5f);
    return light.table + 12 * waveX[static_cast<size_t>(x)] * waveY[static_cast<size_t>(y)];
  };

  const float gx = std::cos(light.gradientAngle);
  const float gy = std::sin(light.gradientAngle);
  const float reach = std::fabs(gx) * width + std::fabs(gy) * height;
  const float start = std::min(0.0f, gx * width) + std::min(0.0f, gy * height);
  // A pixel whose four corners show the same thing is drawn from its centre;
  // only pixels on an edge are supersampled.
  std::vector<int32_t> upper(width + 1), lower(width + 1);
  for (int32_t x = 0; x <= width; ++x) upper[x] = category(static_cast<float>(x), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x <= width; ++x) lower[x] = category(static_cast<float>(x), y + 1.0f);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t c = upper[x];
      float value;
      if (upper[x + 1] == c && lower[x] == c && lower[x + 1] == c) {
        value = centreShade(c, x, y);
      } else {
        float sum = 0;
        for (int32_t sy = 0; sy < kSamples; ++sy) {
          for (int32_t sx = 0; sx < kSamples; ++sx) {
            const float px = x + (sx + 0.5f) / kSamples;
            const float py = y + (sy + 0.5f) / kSamples;
            sum += shade(category(px, py), x, y, px, py);
          }
        }
        value = sum / (kSamples * kSamples);
      }
      if (light.gradient > 0) {
        const float t = (gx * x + gy * y - start) / reach;
        value *= 1 - light.gradient * t;
      }
      frame.pixels[static_cast<size_t>(y) * width + x] = clampGrey(value);
    }
    upper.swap(lower);
  }
  return drawn;
}

void gaussianBlur(GreyImage& image, float sigma) {
  if (sigma <= 0) return;
  const int32_t radius = static_cast<int32_t>(std::ceil(3 * sigma));
  std::vector<float> kernel(2 * radius + 1);
  float total = 0;
  for (int32_t i = -radius; i <= radius; ++i)
    total += kernel[i + radius] = std::exp(-0.5f * i * i / (sigma * sigma));
  for (float& k : kernel) k /= total;
  const int32_t w = image.width, h = image.height;
  // Beyond the edges the edge pixels repeat: each row is copied with `radius`
  // repeats on either side, and the rows above and below are the edge rows.
  std::vector<float> across(image.pixels.size());
  std::vector<float> padded(static_cast<size_t>(w + 2 * radius));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = -radius; x < w + radius; ++x)
      padded[static_cast<size_t>(x + radius)] = image.at(std::clamp(x, 0, w - 1), y);
    for (int32_t x = 0; x < w; ++x) {
      const float* p = &padded[static_cast<size_t>(x)];
      float s = 0;
      for (int32_t i = 0; i <= 2 * radius; ++i) s += kernel[i] * p[i];
      across[static_cast<size_t>(y) * w + x] = s;
    }
  }
  std::vector<const float*> rows(static_cast<size_t>(2 * radius + 1));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t i = -radius; i <= radius; ++i)
      rows[static_cast<size_t>(i + radius)] =
          &across[static_cast<size_t>(std::clamp(y + i, 0, h - 1)) * w];
    for (int32_t x = 0; x < w; ++x) {
      float s = 0;
      for (int32_t i = 0; i <= 2 * radius; ++i) s += kernel[i] * rows[static_cast<size_t>(i)][x];
      image.pixels[static_cast<size_t>(y) * w + x] = clampGrey(s);
    }
  }
}

void addNoise(GreyImage& image, float sigma, std::mt19937& random) {
  std::normal_distribution<float> noise(0, sigma);
  for (uint8_t& p : image.pixels) p = clampGrey(p + noise(random));
}

}  // namespace kelbar::tools
