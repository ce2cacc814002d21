/*
 * Renders one frame of synthetic background in a single pass. renderClutter makes a mid-grey image
 * of the wanted size and hands it to the drawing routine for the kind, which paints over it in
 * place, taking the frame's size from the image. Page-like kinds lay down paper first, then
 * perhaps texture, then ink, because drawTexture overwrites the whole image. One random generator
 * runs through all the routines, so adding, removing or reordering a draw changes what follows it
 * in the picture.
 */
#include "tools/corpus/clutter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "scan/scanner.h"
#include "tools/corpus/glyphs.h"
#include "tools/corpus/page_canvas.h"
#include "tools/corpus/random_draws.h"
#include "tools/corpus/scene.h"

namespace kelbar::tools {
namespace {

// Replaces size and pixels together, so nothing of an earlier picture stays. The width is widened
// before the product, which is then not computed in 32 bits.
void fillGrey(GreyImage& image, int32_t width, int32_t height, uint8_t grey) {
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, grey);
}

// Value noise in octaves from `scale` pixels down to a few: a photo-like texture
// spread over [low, high].
void drawTexture(GreyImage& image, float scale, float low, float high, std::mt19937& r) {
  // A scale of 40 gives octaves of 40, 20, 10, 5 and 2.5 pixels. Large scales stop on the
  // amplitude instead, after six octaves: 300 ends at about 9.4 pixels. Raising the scale to at
  // least 2 guarantees one octave, so total is not zero in the division at the end.
  const int32_t w = image.width, h = image.height;
  std::vector<float> sum(image.pixels.size(), 0);
  float amplitude = 1, total = 0;
  for (float s = std::max(scale, 2.0f); s >= 2 && amplitude > 0.05f; s /= 2, amplitude *= 0.55f) {
    // Two extra nodes because each pixel also reads the node after its cell: with 641 pixels and s
    // = 40, the last column falls in cell 16 and reads node 17, the last of 18.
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
        // Smoothstep has zero slope at both ends of a cell, so the grid lines do not show as
        // creases.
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
  // Dividing by 0.6 of the largest possible sum stretches the contrast, so low and high are aims,
  // not limits. With 60 and 200, a sum equal to total would give about 247.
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
  // Columns and the gutters between them fill exactly 2 * half: with half = 400, height 10 and
  // three columns, the gutters are 30 and each column about 247 wide.
  const float width = (2 * half - (columns - 1) * gutter) / columns;
  float top = -half;
  if (chance(r, 0.4f)) {
    TextStyle heading = randomStyle(r, height * uniform(r, 1.8f, 3), style.ink);
    drawParagraphs(canvas, page, r, heading, letters, -half, top, half, top + 2 * heading.height);
    // The heading's box is two of its heights tall, so this leaves half a height free above the
    // columns.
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
    // Braces evaluate their members from left to right, which fixes the order of the random draws;
    // arguments in parentheses would not.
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
    // The chirp is at most 0.3 over the longer side. Even along the diagonal the period changes by
    // no more than about 42 %, so p stays positive for the division below.
    const float p = g.period * (1 + g.chirp * along);
    const float phase = along / p + g.phase;
    // Subtracting the floor keeps f in [0, 1) for negative phases too.
    const float f = phase - std::floor(phase);
    if (!g.square) return 0.5f + 0.5f * std::cos(2 * scan::kPi<float> * f);
    // Distance in pixels to the nearest edge, for anti-aliasing.
    const float toEdge = std::min({f, std::fabs(f - g.duty), 1 - f}) * p;
    // The edge is a ramp one pixel wide, half dark at the edge itself. With period 10 and duty
    // 0.5, f = 0.48 lies 0.2 pixels inside the bar and gives 0.7. The terms f and 1 - f cover the
    // edge where the period wraps.
    return std::clamp(0.5f + (f < g.duty ? toEdge : -toEdge), 0.0f, 1.0f);
  };
  const Grating first = grating(period);
  const bool crossed = chance(r, 0.3f);
  // Drawn even when not crossed, so the number of draws taken does not depend on that choice.
  const Grating second = grating(period * uniform(r, 0.7f, 1.5f));
  const float light = uniform(r, 150, 235), dark = uniform(r, 20, light - 50);
  // The gratings cover the frame, or patches of it on a texture.
  const bool patches = chance(r, 0.5f);
  if (patches) drawTexture(image, uniform(r, 40, 300), 60, 200, r);
  std::vector<std::array<float, 4>> boxes;
  if (patches) {
    for (int32_t k = uniformInt(r, 2, 6); k > 0; --k) {
      // Position is drawn from what the patch's size leaves over, so each patch lies inside the
      // frame and the pixel loop needs no bounds check.
      const float bw = uniform(r, 0.1f, 0.5f) * w, bh = uniform(r, 0.1f, 0.5f) * h;
      const float bx = uniform(r, 0, w - bw), by = uniform(r, 0, h - bh);
      boxes.push_back({bx, by, bx + bw, by + bh});
    }
  } else {
    boxes.push_back({0, 0, static_cast<float>(w), static_cast<float>(h)});
  }
  // Darkness depends on frame coordinates, not on the box, so overlapping patches join without a
  // seam.
  for (const auto& b : boxes) {
    for (int32_t y = static_cast<int32_t>(b[1]); y < static_cast<int32_t>(b[3]); ++y) {
      for (int32_t x = static_cast<int32_t>(b[0]); x < static_cast<int32_t>(b[2]); ++x) {
        float d = darkness(first, x + 0.5f, y + 0.5f);
        // The darker grating wins, as with overprinted ink; a sum could exceed full darkness.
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
  // The first column always holds words, like the row names of a printed table.
  for (size_t c = 0; c < numeric.size(); ++c) numeric[c] = c > 0 && chance(r, 0.7f);
  int32_t row = 0;
  for (float v = -half; v < half; v += rowHeight, ++row) {
    // The band goes down before the row's rule and text, which it would otherwise cover.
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
      // Cuts the entry to the column: 60 wide with glyphs of 6 and gaps of 2 leaves room for 56 /
      // 8 = 7 glyphs. Either alignment then keeps at least one gap clear of both column edges.
      const int32_t fits = std::min(length, static_cast<int32_t>(room / (text.width + text.gap)));
      // Numbers right-aligned, words from the left.
      float u = numeric[c] ? edges[c + 1] - text.gap - fits * (text.width + text.gap)
                           : edges[c] + 2 * text.gap;
      for (int32_t k = 0; k < fits; ++k, u += text.width + text.gap) {
        // The letter index runs up to 35, so makeLetters has to supply at least 36 glyphs.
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
  // Scales with the area: 1920 x 1080 gets 10 to 34 clusters, while 640 x 480 gets 2 to 5, the
  // lower bound being forced.
  const int32_t clusters = std::max(2, static_cast<int32_t>(area / uniform(r, 60000, 200000)));
  // 1000 lies outside the range of angles and marks that each cluster turns on its own; otherwise
  // all stay within 3 degrees of one direction.
  const float commonAngle = chance(r, 0.5f) ? uniform(r, -180, 180) : 1000;
  for (int32_t k = 0; k < clusters; ++k) {
    const float u = unit * uniform(r, 1, 1.6f);
    const float angle =
        commonAngle < 1000 ? commonAngle + uniform(r, -3, 3) : uniform(r, -180, 180);
    const Page page = turnedPage(angle, uniform(r, 0, static_cast<float>(image.width)),
                                 uniform(r, 0, static_cast<float>(image.height)));
    const float ink = uniform(r, 10, paper - 70);
    const float height = std::max(12.0f, u * uniform(r, 8, 50));
    // Kinds 0 to 2 are random bars, only 0 with guards; 3 is a ruler, 4 and 5 are fences.
    const int32_t kind = uniformInt(r, 0, 5);
    float at = 0;
    if (kind <= 2) {
      // Random widths of one to four units, now and then thin guard-like pairs.
      const bool guards = kind == 0;
      const int32_t bars = uniformInt(r, 8, 60);
      for (int32_t b = 0; b < bars; ++b) {
        // With 20 bars the guards are 0, 1, 10, 18 and 19: one unit wide, followed by a one-unit
        // gap and 8 % longer than the rest.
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
        // The floor of 0.8 pixels keeps the ticks of a fine ruler from fading away.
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
  // Sets the size that the routines below read from the image, so it has to come before the
  // switch.
  fillGrey(image, width, height, 128);
  switch (kind) {
    case Clutter::kNoise:
      fillGrey(image, width, height, clampGrey(uniform(random, 60, 190)));
      addNoise(image, level, random);
      break;
    case Clutter::kBlobs: {
      // The low end is drawn in its own statement because the high end depends on it, staying at
      // least 60 grey levels above.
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
