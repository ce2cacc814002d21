#include "tools/corpus/clutter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "scan/scanner.h"
#include "tools/corpus/random_draws.h"
#include "tools/corpus/scene.h"

namespace kelbar::tools {
namespace {

// A sheet turned and placed in the frame: page point (u, v) is frame point
// (cx + u cos - v sin, cy + u sin + v cos).
struct Page {
  float cos = 1, sin = 0, cx = 0, cy = 0;
  void toFrame(float u, float v, float* x, float* y) const {
    *x = cx + u * cos - v * sin;
    *y = cy + u * sin + v * cos;
  }
  void toPage(float x, float y, float* u, float* v) const {
    x -= cx;
    y -= cy;
    *u = x * cos + y * sin;
    *v = -x * sin + y * cos;
  }
};

Page turnedPage(float degrees, float cx, float cy) {
  return {std::cos(degrees * scan::kPi<float> / 180), std::sin(degrees * scan::kPi<float> / 180),
          cx, cy};
}

// A page over the whole frame, nearly level or (now and then) at any angle.
Page framePage(const GreyImage& image, std::mt19937& r) {
  const float degrees = chance(r, 0.7f) ? uniform(r, -4, 4) : uniform(r, -180, 180);
  return turnedPage(degrees, image.width / 2.0f, image.height / 2.0f);
}

// Half the frame's diagonal: a page of that half-size around the centre covers it.
float halfDiagonal(const GreyImage& image) {
  return std::hypot(static_cast<float>(image.width), static_cast<float>(image.height)) / 2;
}

// Anti-aliased strokes and rectangles, blended into a grey frame.
class Canvas {
 public:
  explicit Canvas(GreyImage& image) : image_(image) {}

  // A straight stroke with round ends, `thickness` pixels wide.
  void stroke(float x0, float y0, float x1, float y1, float thickness, float ink) {
    const float reach = thickness / 2 + 1;
    const int32_t xa = std::max(0, static_cast<int32_t>(std::floor(std::min(x0, x1) - reach)));
    const int32_t xb = std::min(image_.width - 1, static_cast<int32_t>(std::max(x0, x1) + reach));
    const int32_t ya = std::max(0, static_cast<int32_t>(std::floor(std::min(y0, y1) - reach)));
    const int32_t yb = std::min(image_.height - 1, static_cast<int32_t>(std::max(y0, y1) + reach));
    const float ex = x1 - x0, ey = y1 - y0, length2 = ex * ex + ey * ey;
    for (int32_t y = ya; y <= yb; ++y) {
      for (int32_t x = xa; x <= xb; ++x) {
        const float px = x + 0.5f - x0, py = y + 0.5f - y0;
        const float t = length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0f, 1.0f) : 0;
        const float dx = px - t * ex, dy = py - t * ey;
        const float d = std::sqrt(dx * dx + dy * dy);
        blend(x, y, std::min(thickness, std::clamp(thickness / 2 + 0.5f - d, 0.0f, 1.0f)), ink);
      }
    }
  }

  // The page rectangle [u0, u1] x [v0, v1], at `opacity`.
  void fill(const Page& page, float u0, float v0, float u1, float v1, float ink,
            float opacity = 1) {
    float xs[4], ys[4];
    page.toFrame(u0, v0, &xs[0], &ys[0]);
    page.toFrame(u1, v0, &xs[1], &ys[1]);
    page.toFrame(u1, v1, &xs[2], &ys[2]);
    page.toFrame(u0, v1, &xs[3], &ys[3]);
    const int32_t xa = std::max(0, static_cast<int32_t>(std::floor(*std::min_element(xs, xs + 4))));
    const int32_t xb =
        std::min(image_.width - 1, static_cast<int32_t>(*std::max_element(xs, xs + 4)));
    const int32_t ya = std::max(0, static_cast<int32_t>(std::floor(*std::min_element(ys, ys + 4))));
    const int32_t yb =
        std::min(image_.height - 1, static_cast<int32_t>(*std::max_element(ys, ys + 4)));
    for (int32_t y = ya; y <= yb; ++y) {
      for (int32_t x = xa; x <= xb; ++x) {
        float u = 0, v = 0;
        page.toPage(x + 0.5f, y + 0.5f, &u, &v);
        // Coverage from the distance to the nearest side, clipped to the rectangle's size.
        const float across = std::min({u - u0, u1 - u, v - v0, v1 - v}) + 0.5f;
        const float cover =
            std::clamp(across, 0.0f, 1.0f) * std::min(1.0f, u1 - u0) * std::min(1.0f, v1 - v0);
        if (cover > 0) blend(x, y, cover * opacity, ink);
      }
    }
  }

  bool near(float x, float y, float margin) const {
    return x > -margin && y > -margin && x < image_.width + margin && y < image_.height + margin;
  }

 private:
  void blend(int32_t x, int32_t y, float cover, float ink) {
    if (cover <= 0) return;
    uint8_t& p = image_.pixels[static_cast<size_t>(y) * image_.width + x];
    p = clampGrey(p + (ink - p) * cover);
  }

  GreyImage& image_;
};

// Glyphs as strokes between the nine points of a 3 x 3 grid (0, 0.5, 1 across and down).
constexpr uint8_t kSegments[16][2] = {
    {0, 1}, {1, 2}, {6, 7}, {7, 8},  // top and bottom halves
    {0, 3}, {3, 6}, {2, 5}, {5, 8},  // left and right halves
    {3, 4}, {4, 5}, {1, 4}, {4, 7},  // the middle cross
    {0, 4}, {2, 4}, {6, 4}, {8, 4},  // diagonals
};
// Seven-segment digits 0 to 9, bit k for segment k of a b c d e f g.
constexpr uint8_t kSevenSegment[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

using Glyph = std::vector<std::array<float, 4>>;  // strokes x0 y0 x1 y1 in the unit box

std::array<float, 2> gridPoint(int32_t k) { return {0.5f * (k % 3), 0.5f * (k / 3)}; }

// The letters of one frame's text: random strokes, so that words repeat their letters.
std::vector<Glyph> makeLetters(std::mt19937& r) {
  std::vector<Glyph> letters(36);
  for (Glyph& g : letters) {
    const int32_t strokes = uniformInt(r, 2, 5);
    for (int32_t s = 0; s < strokes; ++s) {
      const uint8_t* seg = kSegments[uniformInt(r, 0, 15)];
      const auto a = gridPoint(seg[0]), b = gridPoint(seg[1]);
      g.push_back({a[0], a[1], b[0], b[1]});
    }
  }
  return letters;
}

Glyph digitGlyph(int32_t digit) {
  // Segment bits: a = 0, b = 1, c = 2, d = 3, e = 4, f = 5, g = 6; as grid strokes:
  static constexpr uint8_t kStroke[7][2] = {{0, 2}, {2, 5}, {5, 8}, {6, 8}, {3, 6}, {0, 3}, {3, 5}};
  Glyph g;
  for (int32_t bit = 0; bit < 7; ++bit) {
    if ((kSevenSegment[digit] >> bit) & 1) {
      const auto a = gridPoint(kStroke[bit][0]), b = gridPoint(kStroke[bit][1]);
      g.push_back({a[0], a[1], b[0], b[1]});
    }
  }
  return g;
}

struct TextStyle {
  float height, width, thickness, gap, ink;
};

TextStyle randomStyle(std::mt19937& r, float height, float ink) {
  return {height, height * uniform(r, 0.5f, 0.75f),
          std::max(0.6f, height * uniform(r, 0.09f, 0.17f)), height * uniform(r, 0.15f, 0.35f),
          ink};
}

// Draws a glyph with its top left at page point (u, v); false when it lies off the frame.
void drawGlyph(Canvas& canvas, const Page& page, const Glyph& g, float u, float v,
               const TextStyle& s) {
  float x = 0, y = 0;
  page.toFrame(u, v, &x, &y);
  if (!canvas.near(x, y, 2 * s.height)) return;
  for (const auto& k : g) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    page.toFrame(u + k[0] * s.width, v + k[1] * s.height, &x0, &y0);
    page.toFrame(u + k[2] * s.width, v + k[3] * s.height, &x1, &y1);
    canvas.stroke(x0, y0, x1, y1, s.thickness, s.ink);
  }
}

// Ragged lines of words between page columns u0 and u1, from row v0 down to v1.
void drawParagraphs(Canvas& canvas, const Page& page, std::mt19937& r, const TextStyle& base,
                    const std::vector<Glyph>& letters, float u0, float v0, float u1, float v1) {
  const float spacing = base.height * uniform(r, 1.3f, 1.9f);
  for (float v = v0; v + base.height < v1; v += spacing) {
    if (chance(r, 0.08f)) continue;  // a paragraph break
    TextStyle s = base;
    if (chance(r, 0.1f)) s.thickness *= 1.6f;  // a bold line
    const float end = u1 - (chance(r, 0.3f) ? uniform(r, 0, 0.5f) * (u1 - u0) : 0);
    const bool numbers = chance(r, 0.15f);
    for (float u = u0 + (chance(r, 0.2f) ? 2 * s.height : 0); u < end;) {
      const int32_t length = uniformInt(r, 1, numbers ? 6 : 10);
      for (int32_t k = 0; k < length && u < end; ++k) {
        const Glyph& g = numbers ? digitGlyph(uniformInt(r, 0, 9))
                                 : letters[static_cast<size_t>(uniformInt(r, 0, 35))];
        drawGlyph(canvas, page, g, u, v, s);
        u += s.width + s.gap;
      }
      u += s.height * uniform(r, 0.5f, 0.9f);
    }
  }
}

void fillGrey(GreyImage& image, int32_t width, int32_t height, uint8_t grey) {
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, grey);
}

// Value noise in octaves from `scale` pixels down to a few: a photo-like texture
// spread over [low, high].
void drawTexture(GreyImage& image, float scale, float low, float high, std::mt19937& r) {
  const int32_t w = image.width, h = image.height;
  std::vector<float> sum(image.pixels.size(), 0);
  float amplitude = 1, total = 0;
  for (float s = std::max(scale, 2.0f); s >= 2 && amplitude > 0.05f; s /= 2, amplitude *= 0.55f) {
    const int32_t gw = static_cast<int32_t>(w / s) + 2, gh = static_cast<int32_t>(h / s) + 2;
    std::vector<float> grid(static_cast<size_t>(gw) * gh);
    for (float& g : grid) g = uniform(r, -1, 1);
    // Grid cell and smoothed position within it, per column and per row.
    auto cells = [s](int32_t n, std::vector<int32_t>& index, std::vector<float>& weight) {
      index.resize(static_cast<size_t>(n));
      weight.resize(static_cast<size_t>(n));
      for (int32_t k = 0; k < n; ++k) {
        const float f = k / s;
        index[static_cast<size_t>(k)] = static_cast<int32_t>(f);
        const float t = f - static_cast<float>(index[static_cast<size_t>(k)]);
        weight[static_cast<size_t>(k)] = t * t * (3 - 2 * t);
      }
    };
    std::vector<int32_t> ix, iy;
    std::vector<float> tx, ty;
    cells(w, ix, tx);
    cells(h, iy, ty);
    for (int32_t y = 0; y < h; ++y) {
      const float* row0 = &grid[static_cast<size_t>(iy[static_cast<size_t>(y)]) * gw];
      const float* row1 = row0 + gw;
      const float wy = ty[static_cast<size_t>(y)];
      float* out = &sum[static_cast<size_t>(y) * w];
      for (int32_t x = 0; x < w; ++x) {
        const int32_t c = ix[static_cast<size_t>(x)];
        const float wx = tx[static_cast<size_t>(x)];
        const float top = row0[c] + (row0[c + 1] - row0[c]) * wx;
        const float bottom = row1[c] + (row1[c + 1] - row1[c]) * wx;
        out[x] += amplitude * (top + (bottom - top) * wy);
      }
    }
    total += amplitude;
  }
  for (size_t i = 0; i < sum.size(); ++i)
    image.pixels[i] = clampGrey(low + (high - low) * (0.5f + 0.5f * sum[i] / (0.6f * total)));
}

void drawText(GreyImage& image, float height, std::mt19937& r) {
  const float paper = uniform(r, 170, 240);
  fillGrey(image, image.width, image.height, clampGrey(paper));
  if (chance(r, 0.3f)) drawTexture(image, uniform(r, 50, 300), paper - 25, paper + 10, r);
  Canvas canvas(image);
  const Page page = framePage(image, r);
  const float half = halfDiagonal(image);
  const std::vector<Glyph> letters = makeLetters(r);
  const TextStyle style = randomStyle(r, height, uniform(r, 15, 90));
  // One to three columns, now and then a heading above them.
  const int32_t columns = uniformInt(r, 1, 3);
  const float gutter = 3 * height;
  const float width = (2 * half - (columns - 1) * gutter) / columns;
  float top = -half;
  if (chance(r, 0.4f)) {
    TextStyle heading = randomStyle(r, height * uniform(r, 1.8f, 3), style.ink);
    drawParagraphs(canvas, page, r, heading, letters, -half, top, half, top + 2 * heading.height);
    top += 2.5f * heading.height;
  }
  for (int32_t c = 0; c < columns; ++c) {
    const float u0 = -half + c * (width + gutter);
    drawParagraphs(canvas, page, r, style, letters, u0, top, u0 + width, half);
  }
}

void drawStripes(GreyImage& image, float period, std::mt19937& r) {
  const int32_t w = image.width, h = image.height;
  struct Grating {
    float cos, sin, period, duty, chirp, phase;
    bool square;
  };
  auto grating = [&](float p) {
    const float angle = uniform(r, 0, scan::kPi<float>);
    return Grating{std::cos(angle),
                   std::sin(angle),
                   p,
                   uniform(r, 0.25f, 0.75f),
                   chance(r, 0.3f) ? uniform(r, -0.3f, 0.3f) / std::max(w, h) : 0,
                   uniform(r, 0, 1),
                   chance(r, 0.6f)};
  };
  // The share of a pixel on the dark part of a grating.
  auto darkness = [](const Grating& g, float x, float y) {
    const float along = x * g.cos + y * g.sin;
    const float p = g.period * (1 + g.chirp * along);
    const float phase = along / p + g.phase;
    const float f = phase - std::floor(phase);
    if (!g.square) return 0.5f + 0.5f * std::cos(2 * scan::kPi<float> * f);
    // Distance in pixels to the nearest edge, for anti-aliasing.
    const float toEdge = std::min({f, std::fabs(f - g.duty), 1 - f}) * p;
    return std::clamp(0.5f + (f < g.duty ? toEdge : -toEdge), 0.0f, 1.0f);
  };
  const Grating first = grating(period);
  const bool crossed = chance(r, 0.3f);
  const Grating second = grating(period * uniform(r, 0.7f, 1.5f));
  const float light = uniform(r, 150, 235), dark = uniform(r, 20, light - 50);
  // The gratings cover the frame, or patches of it on a texture.
  const bool patches = chance(r, 0.5f);
  if (patches) drawTexture(image, uniform(r, 40, 300), 60, 200, r);
  std::vector<std::array<float, 4>> boxes;
  if (patches) {
    for (int32_t k = uniformInt(r, 2, 6); k > 0; --k) {
      const float bw = uniform(r, 0.1f, 0.5f) * w, bh = uniform(r, 0.1f, 0.5f) * h;
      const float bx = uniform(r, 0, w - bw), by = uniform(r, 0, h - bh);
      boxes.push_back({bx, by, bx + bw, by + bh});
    }
  } else {
    boxes.push_back({0, 0, static_cast<float>(w), static_cast<float>(h)});
  }
  for (const auto& b : boxes) {
    for (int32_t y = static_cast<int32_t>(b[1]); y < static_cast<int32_t>(b[3]); ++y) {
      for (int32_t x = static_cast<int32_t>(b[0]); x < static_cast<int32_t>(b[2]); ++x) {
        float d = darkness(first, x + 0.5f, y + 0.5f);
        if (crossed) d = std::max(d, darkness(second, x + 0.5f, y + 0.5f));
        image.pixels[static_cast<size_t>(y) * w + x] = clampGrey(light + (dark - light) * d);
      }
    }
  }
}

void drawTable(GreyImage& image, float rowHeight, std::mt19937& r) {
  const float paper = uniform(r, 180, 240);
  fillGrey(image, image.width, image.height, clampGrey(paper));
  Canvas canvas(image);
  const Page page = framePage(image, r);
  const float half = halfDiagonal(image);
  const std::vector<Glyph> letters = makeLetters(r);
  const float ink = uniform(r, 15, 90);
  const TextStyle text = randomStyle(r, rowHeight * uniform(r, 0.45f, 0.65f), ink);
  const float rule = std::max(0.7f, uniform(r, 0.05f, 0.12f) * rowHeight);
  const bool verticalRules = chance(r, 0.7f), zebra = chance(r, 0.3f);
  // Column edges across the page, each column 3 to 12 rows wide.
  std::vector<float> edges = {-half + uniform(r, 0, 4) * rowHeight};
  while (edges.back() < half) edges.push_back(edges.back() + uniform(r, 3, 12) * rowHeight);
  std::vector<bool> numeric(edges.size());
  for (size_t c = 0; c < numeric.size(); ++c) numeric[c] = c > 0 && chance(r, 0.7f);
  int32_t row = 0;
  for (float v = -half; v < half; v += rowHeight, ++row) {
    if (zebra && row % 2 == 1)
      canvas.fill(page, edges.front(), v, edges.back(), v + rowHeight, paper - 25);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    page.toFrame(edges.front(), v, &x0, &y0);
    page.toFrame(edges.back(), v, &x1, &y1);
    canvas.stroke(x0, y0, x1, y1, row % 10 == 0 ? 2 * rule : rule, ink);
    for (size_t c = 0; c + 1 < edges.size(); ++c) {
      if (chance(r, 0.15f)) continue;  // an empty cell
      const float top = v + (rowHeight - text.height) / 2;
      const int32_t length = uniformInt(r, 1, numeric[c] ? 7 : 9);
      const float room = edges[c + 1] - edges[c] - 2 * text.gap;
      const int32_t fits = std::min(length, static_cast<int32_t>(room / (text.width + text.gap)));
      // Numbers right-aligned, words from the left.
      float u = numeric[c] ? edges[c + 1] - text.gap - fits * (text.width + text.gap)
                           : edges[c] + 2 * text.gap;
      for (int32_t k = 0; k < fits; ++k, u += text.width + text.gap) {
        drawGlyph(canvas, page,
                  numeric[c] ? digitGlyph(uniformInt(r, 0, 9))
                             : letters[static_cast<size_t>(uniformInt(r, 0, 35))],
                  u, top, text);
      }
    }
  }
  if (verticalRules) {
    for (float u : edges) {
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      page.toFrame(u, -half, &x0, &y0);
      page.toFrame(u, half, &x1, &y1);
      canvas.stroke(x0, y0, x1, y1, rule, ink);
    }
  }
}

// Clusters of parallel bars that no decoder should take for a symbol: random
// widths (some between guard-like thin pairs), ruler ticks, and evenly spaced fences.
void drawBars(GreyImage& image, float unit, std::mt19937& r) {
  const float paper = uniform(r, 170, 240);
  fillGrey(image, image.width, image.height, clampGrey(paper));
  if (chance(r, 0.5f)) drawTexture(image, uniform(r, 60, 400), paper - 60, paper + 10, r);
  Canvas canvas(image);
  const float area = static_cast<float>(image.width) * image.height;
  const int32_t clusters = std::max(2, static_cast<int32_t>(area / uniform(r, 60000, 200000)));
  const float commonAngle = chance(r, 0.5f) ? uniform(r, -180, 180) : 1000;
  for (int32_t k = 0; k < clusters; ++k) {
    const float u = unit * uniform(r, 1, 1.6f);
    const float angle =
        commonAngle < 1000 ? commonAngle + uniform(r, -3, 3) : uniform(r, -180, 180);
    const Page page = turnedPage(angle, uniform(r, 0, static_cast<float>(image.width)),
                                 uniform(r, 0, static_cast<float>(image.height)));
    const float ink = uniform(r, 10, paper - 70);
    const float height = std::max(12.0f, u * uniform(r, 8, 50));
    const int32_t kind = uniformInt(r, 0, 5);
    float at = 0;
    if (kind <= 2) {
      // Random widths of one to four units, now and then thin guard-like pairs.
      const bool guards = kind == 0;
      const int32_t bars = uniformInt(r, 8, 60);
      for (int32_t b = 0; b < bars; ++b) {
        const bool guard = guards && (b < 2 || b >= bars - 2 || std::abs(b - bars / 2) < 1);
        const float width = guard ? u : u * uniformInt(r, 1, 4);
        canvas.fill(page, at, 0, at + width, height * (guard ? 1.08f : 1), ink);
        at += width + (guard ? u : u * uniformInt(r, 1, 4));
      }
    } else if (kind == 3) {
      // Ruler ticks: long every ten, middle every five.
      const float period = u * uniform(r, 1.5f, 3);
      for (int32_t t = 0; t < uniformInt(r, 20, 120); ++t) {
        const float length = height * (t % 10 == 0 ? 1 : t % 5 == 0 ? 0.7f : 0.45f);
        canvas.fill(page, at, 0, at + std::max(0.8f, 0.3f * period), length, ink);
        at += period;
      }
    } else {
      // A fence: bars and gaps of one width each.
      const float bar = u * uniformInt(r, 1, 3), gap = u * uniformInt(r, 1, 3);
      for (int32_t t = uniformInt(r, 10, 40); t > 0; --t) {
        canvas.fill(page, at, 0, at + bar, height, ink);
        at += bar + gap;
      }
    }
  }
}

}  // namespace

GreyImage renderClutter(int32_t width, int32_t height, Clutter kind, float level,
                        std::mt19937& random) {
  GreyImage image;
  fillGrey(image, width, height, 128);
  switch (kind) {
    case Clutter::kNoise:
      fillGrey(image, width, height, clampGrey(uniform(random, 60, 190)));
      addNoise(image, level, random);
      break;
    case Clutter::kBlobs: {
      const float low = uniform(random, 10, 90);
      drawTexture(image, level, low, uniform(random, low + 60, 250), random);
      break;
    }
    case Clutter::kText: drawText(image, level, random); break;
    case Clutter::kStripes: drawStripes(image, level, random); break;
    case Clutter::kTable: drawTable(image, level, random); break;
    case Clutter::kBars: drawBars(image, level, random); break;
  }
  return image;
}

}  // namespace kelbar::tools
