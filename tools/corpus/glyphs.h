#pragma once
// Text without a font: letters as random strokes on a 3 x 3 grid, so that
// words repeat their letters, seven-segment digits, and ragged lines of words
// on a page.
#include <array>
#include <random>
#include <vector>

#include "tools/corpus/page_canvas.h"

namespace kelbar::tools {

using Glyph = std::vector<std::array<float, 4>>;  // strokes x0 y0 x1 y1 in the unit box

struct TextStyle {
  float height, width, thickness, gap, ink;
};

// The letters of one frame's text: random strokes, so that words repeat their letters.
std::vector<Glyph> makeLetters(std::mt19937& r);

Glyph digitGlyph(int32_t digit);

TextStyle randomStyle(std::mt19937& r, float height, float ink);

// Draws a glyph with its top left at page point (u, v), unless it lies off the frame.
void drawGlyph(Canvas& canvas, const Page& page, const Glyph& g, float u, float v,
               const TextStyle& s);

// Ragged lines of words between page columns u0 and u1, from row v0 down to v1.
void drawParagraphs(Canvas& canvas, const Page& page, std::mt19937& r, const TextStyle& base,
                    const std::vector<Glyph>& letters, float u0, float v0, float u1, float v1);

}  // namespace kelbar::tools
