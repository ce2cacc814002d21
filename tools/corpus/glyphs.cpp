#include "tools/corpus/glyphs.h"

#include <algorithm>

#include "tools/corpus/random_draws.h"

namespace kelbar::tools {
namespace {

// Glyphs as strokes between the nine points of a 3 x 3 grid (0, 0.5, 1 across and down).
constexpr uint8_t kSegments[16][2] = {
    {0, 1}, {1, 2}, {6, 7}, {7, 8},  // top and bottom halves
    {0, 3}, {3, 6}, {2, 5}, {5, 8},  // left and right halves
    {3, 4}, {4, 5}, {1, 4}, {4, 7},  // the middle cross
    {0, 4}, {2, 4}, {6, 4}, {8, 4},  // diagonals
};
// Seven-segment digits 0 to 9, bit k for segment k of a b c d e f g.
constexpr uint8_t kSevenSegment[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

std::array<float, 2> gridPoint(int32_t k) { return {0.5f * (k % 3), 0.5f * (k / 3)}; }

}  // namespace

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

TextStyle randomStyle(std::mt19937& r, float height, float ink) {
  return {height, height * uniform(r, 0.5f, 0.75f),
          std::max(0.6f, height * uniform(r, 0.09f, 0.17f)), height * uniform(r, 0.15f, 0.35f),
          ink};
}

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

}  // namespace kelbar::tools
