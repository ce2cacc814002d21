#include "tools/corpus/scene.h"

#include <algorithm>
#include <cmath>

namespace kelbar::tools {
namespace {

constexpr int32_t kSamples = 4;            // per pixel and axis
constexpr float kLinearQuietModules = 12;  // label margin left and right of a 1D symbol
constexpr float kLinearMarginModules = 4;  // above and below the bars
constexpr float kQrQuietModules = 4;

// Symbol modules to frame pixels and back: centre on the label, scale, mirror,
// turn, tilt (a projective squeeze along x), place.
class Projection {
 public:
  Projection(const Camera& c, float labelU0, float labelV0, float labelU1, float labelV1)
      : camera_(c),
        cu_((labelU0 + labelU1) / 2),
        cv_((labelV0 + labelV1) / 2),
        cos_(std::cos(c.turnDegrees * 3.14159265f / 180)),
        sin_(std::sin(c.turnDegrees * 3.14159265f / 180)) {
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
      const float fit = std::min(0.96f * c.width / (x1 - x0), 0.96f * c.height / (y1 - y0));
      if (fit < 1 && pass < 2) {
        scale_ *= fit;
        continue;
      }
      offsetX_ = c.width / 2.0f - (x0 + x1) / 2 + c.shiftX * (c.width - (x1 - x0)) / 2 * 0.9f;
      offsetY_ = c.height / 2.0f - (y0 + y1) / 2 + c.shiftY * (c.height - (y1 - y0)) / 2 * 0.9f;
      break;
    }
  }

  void toFrame(float u, float v, float* x, float* y) const {
    tilted(u, v, x, y);
    *x += offsetX_;
    *y += offsetY_;
  }

  // False for a point beyond the horizon of a tilted label.
  bool toSymbol(float x, float y, float* u, float* v) const {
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
};

uint8_t clampGrey(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

GreyImage renderScene(const SymbolMaster& master, const Camera& camera, const Lighting& light,
                      float centres[3][2], float* modulePixels) {
  const float columns = static_cast<float>(master.columns());
  const float rows = master.linear ? 0 : static_cast<float>(master.modules.size());
  // A 1D symbol's bars are a third of the frame's shorter side high.
  const float barModules =
      master.linear ? std::min(camera.width, camera.height) / 3.0f / camera.modulePixels : 0;
  const float symbolRows = master.linear ? barModules : rows;
  const float quiet = master.linear ? kLinearQuietModules : kQrQuietModules;
  const float margin = master.linear ? kLinearMarginModules : kQrQuietModules;
  const Projection projection(camera, -quiet, -margin, columns + quiet, symbolRows + margin);
  *modulePixels = projection.scale();

  if (!master.linear) {
    const float n = columns;
    const float at[3][2] = {{3.5f, 3.5f}, {n - 3.5f, 3.5f}, {3.5f, n - 3.5f}};
    for (int k = 0; k < 3; ++k)
      projection.toFrame(at[k][0], at[k][1], &centres[k][0], &centres[k][1]);
  }

  // What the scene shows at a point: 0 the table, 1 the paper label, 2 ink.
  auto category = [&](float px, float py) -> uint8_t {
    float u = 0, v = 0;
    if (!projection.toSymbol(px, py, &u, &v)) return 0;
    if (u < -quiet || u >= columns + quiet || v < -margin || v >= symbolRows + margin) return 0;
    if (u >= 0 && u < columns && v >= 0 && v < symbolRows &&
        master.modules[master.linear ? 0 : static_cast<size_t>(v)][static_cast<size_t>(u)]) {
      return 2;
    }
    return 1;
  };
  auto shade = [&](uint8_t c, float px, float py) -> float {
    // The table: a slow wave, so that it is not one flat grey.
    if (c == 0) return light.table + 12 * std::sin(px / 41) * std::cos(py / 57);
    return static_cast<float>(c == 1 ? light.paper : light.ink);
  };

  GreyImage image;
  image.width = camera.width;
  image.height = camera.height;
  image.pixels.resize(static_cast<size_t>(camera.width) * camera.height);
  const float gx = std::cos(light.gradientAngle);
  const float gy = std::sin(light.gradientAngle);
  const float reach = std::fabs(gx) * camera.width + std::fabs(gy) * camera.height;
  const float start = std::min(0.0f, gx * camera.width) + std::min(0.0f, gy * camera.height);
  // A pixel whose four corners show the same thing is drawn from its centre;
  // only pixels on an edge are supersampled.
  std::vector<uint8_t> upper(camera.width + 1), lower(camera.width + 1);
  for (int32_t x = 0; x <= camera.width; ++x) upper[x] = category(static_cast<float>(x), 0);
  for (int32_t y = 0; y < camera.height; ++y) {
    for (int32_t x = 0; x <= camera.width; ++x)
      lower[x] = category(static_cast<float>(x), y + 1.0f);
    for (int32_t x = 0; x < camera.width; ++x) {
      const uint8_t c = upper[x];
      float value;
      if (upper[x + 1] == c && lower[x] == c && lower[x + 1] == c) {
        value = shade(c, x + 0.5f, y + 0.5f);
      } else {
        float sum = 0;
        for (int32_t sy = 0; sy < kSamples; ++sy) {
          for (int32_t sx = 0; sx < kSamples; ++sx) {
            const float px = x + (sx + 0.5f) / kSamples;
            const float py = y + (sy + 0.5f) / kSamples;
            sum += shade(category(px, py), px, py);
          }
        }
        value = sum / (kSamples * kSamples);
      }
      if (light.gradient > 0) {
        const float t = (gx * x + gy * y - start) / reach;
        value *= 1 - light.gradient * t;
      }
      image.pixels[static_cast<size_t>(y) * camera.width + x] = clampGrey(value);
    }
    upper.swap(lower);
  }
  return image;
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
  std::vector<float> across(image.pixels.size());
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      float s = 0;
      for (int32_t i = -radius; i <= radius; ++i)
        s += kernel[i + radius] * image.at(std::clamp(x + i, 0, w - 1), y);
      across[static_cast<size_t>(y) * w + x] = s;
    }
  }
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      float s = 0;
      for (int32_t i = -radius; i <= radius; ++i)
        s += kernel[i + radius] * across[static_cast<size_t>(std::clamp(y + i, 0, h - 1)) * w + x];
      image.pixels[static_cast<size_t>(y) * w + x] = clampGrey(s);
    }
  }
}

void addNoise(GreyImage& image, float sigma, std::mt19937& random) {
  std::normal_distribution<float> noise(0, sigma);
  for (uint8_t& p : image.pixels) p = clampGrey(p + noise(random));
}

GreyImage renderEmpty(int32_t width, int32_t height, int32_t kind, float level,
                      std::mt19937& random) {
  GreyImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, 128);
  if (kind == 0) {
    addNoise(image, level, random);
  } else if (kind == 1) {
    // Smooth blobs: noise blurred to `level` pixels, then spread over most of the range.
    addNoise(image, 60, random);
    gaussianBlur(image, level);
    int32_t low = 255, high = 0;
    for (uint8_t p : image.pixels) {
      low = std::min<int32_t>(low, p);
      high = std::max<int32_t>(high, p);
    }
    for (uint8_t& p : image.pixels)
      p = clampGrey(30 + 190.0f * (p - low) / std::max(1, high - low));
  } else {
    // Printed text: lines of marks a few pixels wide, `level` pixels high.
    std::fill(image.pixels.begin(), image.pixels.end(), 215);
    std::uniform_int_distribution<int32_t> markWidth(1, 6), gapWidth(1, 5), wordGap(8, 20);
    const int32_t lineHeight = static_cast<int32_t>(level);
    for (int32_t top = 20; top + lineHeight < height - 20; top += lineHeight * 2) {
      int32_t x = 20;
      while (x < width - 30) {
        for (int32_t letters = markWidth(random) + 2; letters > 0 && x < width - 30; --letters) {
          const int32_t w = markWidth(random);
          const int32_t drop = gapWidth(random) - 1;
          for (int32_t y = top + drop; y < top + lineHeight; ++y) {
            for (int32_t dx = 0; dx < w; ++dx)
              image.pixels[static_cast<size_t>(y) * width + x + dx] = 40;
          }
          x += w + gapWidth(random);
        }
        x += wordGap(random);
      }
    }
    gaussianBlur(image, 0.7f);
  }
  return image;
}

}  // namespace kelbar::tools
