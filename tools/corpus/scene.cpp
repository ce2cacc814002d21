#include "tools/corpus/scene.h"

#include <algorithm>
#include <cmath>

#include "scan/scanner.h"
#include "tools/corpus/projection.h"

namespace kelbar::tools {
namespace {

constexpr int32_t kSamples = 4;  // per pixel and axis

// One label as drawn: its master, projection and extent in modules.
struct Sheet {
  const SymbolMaster* master;
  Projection projection;
  float columns, rows, quiet, margin;
  float spread;  // how far each edge of the ink moves out, in modules
  bool curved;
  float light;  // radians round a cylinder's axis

  bool inside(float u, float v) const {
    return u >= -quiet && u < columns + quiet && v >= -margin && v < rows + margin;
  }
  bool dark(float u, float v) const {
    return u >= 0 && u < columns && v >= 0 && v < rows &&
           master->modules[master->linear ? 0 : static_cast<size_t>(v)][static_cast<size_t>(u)];
  }
  // Spread ink covers a point when a dark module lies within `spread` of it, thin
  // ink when all modules within that reach are dark (bars: across them only).
  bool inked(float u, float v) const {
    if (spread == 0) return dark(u, v);
    const float e = std::fabs(spread), ev = master->linear ? 0 : e;
    const bool corners[4] = {dark(u - e, v - ev), dark(u + e, v - ev), dark(u - e, v + ev),
                             dark(u + e, v + ev)};
    return spread > 0 ? corners[0] || corners[1] || corners[2] || corners[3]
                      : corners[0] && corners[1] && corners[2] && corners[3];
  }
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
  return {&m,
          Projection(c, region, -quiet, -margin, columns + quiet, rows + margin, columns),
          columns,
          rows,
          quiet,
          margin,
          c.inkSpread / 2,
          c.cylinderDegrees > 0,
          c.cylinderLightDegrees * scan::kPi<float> / 180};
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
      if (!s.projection.toSymbol(px, py, &u, &v) || !s.inside(u, v)) continue;
      return static_cast<int32_t>(1 + 2 * k + (s.inked(u, v) ? 1 : 0));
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

  // A label round a cylinder turns away from the light towards its sides.
  const bool curved =
      std::any_of(sheets.begin(), sheets.end(), [](const Sheet& s) { return s.curved; });
  auto surfaceLight = [&](float px, float py) -> float {
    for (const Sheet& s : sheets) {
      float u = 0, v = 0;
      if (!s.curved || !s.projection.toSymbol(px, py, &u, &v) || !s.inside(u, v)) continue;
      return 0.45f + 0.55f * std::max(0.0f, std::cos(s.projection.surfaceAngle(u) - s.light));
    }
    return 1;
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
      if (curved) value *= surfaceLight(x + 0.5f, y + 0.5f);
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
