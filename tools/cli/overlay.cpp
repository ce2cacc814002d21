/*
 * Paints the result of a scan over a binarized copy of the frame and returns it as an RGB image.
 * drawOverlay asks the scanner for the black and white view, turns it into grey pixels and draws
 * on them through a Canvas. Every shape ends in Canvas::blend, which clips to the image. What is
 * drawn later covers what came before: decoded lines, reads turned down, finder patterns, symbols
 * with their captions, and the legend last.
 */
#include "tools/cli/overlay.h"

#include <stb/stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/scan_report.h"
#include "tools/picture/frame_view.h"

namespace kelbar::tools {

using namespace scan;
namespace {

struct Colour {
  uint8_t r, g, b;
};

// Indexed by the value of LineSource, so the order here has to follow that enum.
constexpr Colour kSourceColours[kLineSources] = {
    {70, 130, 255},  // block binarizer
    {255, 150, 30},  // row binarizer
    {190, 80, 230},  // sharpened luminance
    {0, 190, 200},   // half-pixel steps
};
constexpr Colour kSymbol{230, 20, 20};
constexpr Colour kUnconfirmed{230, 200, 0};
constexpr Colour kFinder{0, 190, 60};
constexpr Colour kRejected{220, 0, 220};
constexpr Colour kInk{0, 0, 0};
constexpr Colour kPaper{255, 255, 255};

// Draws into an image it does not own: the image must outlive the canvas and keep its size.
// Colours are mixed in place, so overlapping strokes with a low alpha build up.
class Canvas {
 public:
  explicit Canvas(RgbImage& image) : image_(image) {}

  // Mixes `colour` into the pixel with weight alpha / 256.
  void blend(int32_t x, int32_t y, Colour colour, int32_t alpha = 256) {
    // Clipping per pixel lets lines, circles and captions run over the edge of the frame without
    // checks of their own.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // The cast comes before the multiplication, so the index of a large image is not computed in
    // 32 bits.
    uint8_t* p = &image_.pixels[(static_cast<size_t>(y) * image_.width + x) * 3];
    const uint8_t c[3] = {colour.r, colour.g, colour.b};
    // The weights add up to 256, so alpha 256 gives exactly the new colour. Alpha 90 takes a value
    // of 240 towards 70 as (240 * 166 + 70 * 90) >> 8 = 180.
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<uint8_t>((p[i] * (256 - alpha) + c[i] * alpha) >> 8);
  }

  void line(float x0, float y0, float x1, float y1, Colour colour, int32_t thickness,
            int32_t alpha = 256) {
    const float length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    // One step per pixel of the longer axis leaves no gaps. At least one step avoids a division by
    // zero for a line that is a point, and the cap bounds the loop when an end lies far outside
    // the frame.
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::min(length, 1e5f))));
    const int32_t half = thickness / 2;
    for (int32_t s = 0; s <= steps; ++s) {
      const int32_t x = static_cast<int32_t>(std::floor(x0 + (x1 - x0) * s / steps));
      const int32_t y = static_cast<int32_t>(std::floor(y0 + (y1 - y0) * s / steps));
      // Thickness 5 covers offsets -2 to 2; an even thickness leans up and left, 2 covering -1 and
      // 0.
      for (int32_t dy = -half; dy < thickness - half; ++dy) {
        for (int32_t dx = -half; dx < thickness - half; ++dx) blend(x + dx, y + dy, colour, alpha);
      }
    }
  }

  void box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Colour colour, int32_t alpha = 256) {
    // x1 and y1 are exclusive. The bounds are clamped first, so the part of a box outside the
    // image costs no iterations.
    for (int32_t y = std::max(0, y0); y < std::min(image_.height, y1); ++y) {
      for (int32_t x = std::max(0, x0); x < std::min(image_.width, x1); ++x)
        blend(x, y, colour, alpha);
    }
  }

  void circle(float cx, float cy, float radius, Colour colour) {
    // Eight chords per pixel of radius keep each chord shorter than a pixel: radius 10 gives 80
    // chords of about 0.8 pixels. Small circles still get 16.
    const int32_t steps = std::max(16, static_cast<int32_t>(radius * 8));
    for (int32_t s = 0; s < steps; ++s) {
      const float a = 6.2831853f * s / steps;
      const float b = 6.2831853f * (s + 1) / steps;
      line(cx + radius * std::cos(a), cy + radius * std::sin(a), cx + radius * std::cos(b),
           cy + radius * std::sin(b), colour, 2);
    }
  }

  void cross(float cx, float cy, float arm, Colour colour) {
    line(cx - arm, cy, cx + arm, cy, colour, 2);
    line(cx, cy - arm, cx, cy + arm, colour, 2);
  }

  // Text in the easy font, `scale` pixels per font unit, on a white box; returns
  // the width it took.
  int32_t text(int32_t x, int32_t y, const std::string& words, int32_t scale, Colour colour) {
    // The font functions take a pointer to non-const, null-terminated characters, hence the copy.
    std::vector<char> chars(words.begin(), words.end());
    chars.push_back('\0');
    // Room for 16 quads per character, a quad being 4 vertices of 4 floats.
    std::vector<float> quads(chars.size() * 64 * 4);
    const int32_t count = stb_easy_font_print(0, 0, chars.data(), nullptr, quads.data(),
                                              static_cast<int>(quads.size() * sizeof(float)));
    const int32_t width = stb_easy_font_width(chars.data()) * scale;
    // The box goes under the letters, so it is drawn first; alpha 200 lets the frame show through
    // faintly.
    box(x - scale, y - scale, x + width + scale, y + 8 * scale, kPaper, 200);
    // Each quad is four vertices of x, y, z and a packed colour.
    for (int32_t q = 0; q < count; ++q) {
      // Floats 0 and 1 are the first vertex, 8 and 9 the third, which is the opposite corner.
      // These two are enough for an upright rectangle.
      const float* v = &quads[static_cast<size_t>(q) * 16];
      box(x + static_cast<int32_t>(v[0] * scale), y + static_cast<int32_t>(v[1] * scale),
          x + static_cast<int32_t>(v[8] * scale), y + static_cast<int32_t>(v[9] * scale), colour);
    }
    return width;
  }

 private:
  RgbImage& image_;
};

// A QR finder pattern is 7 modules wide, so a circle of 3.5 modules touches its sides. The minimum
// sizes keep the marks visible when modules are tiny.
void drawFinders(Canvas& canvas, const QrGeometry& qr, Colour colour) {
  const FinderCentre* corners[3] = {&qr.topLeft, &qr.topRight, &qr.bottomLeft};
  canvas.line(qr.topLeft.x, qr.topLeft.y, qr.topRight.x, qr.topRight.y, colour, 1);
  canvas.line(qr.topLeft.x, qr.topLeft.y, qr.bottomLeft.x, qr.bottomLeft.y, colour, 1);
  for (const FinderCentre* c : corners) {
    canvas.cross(c->x, c->y, std::max(4.0f, c->moduleSize * 1.5f), colour);
    canvas.circle(c->x, c->y, std::max(3.0f, c->moduleSize * 3.5f), colour);
  }
}

// The later prefix goes in front: a copy with both flags is a "smoothed stretched frame".
std::string copyName(const PassKind& pass) {
  std::string name = "frame";
  if (pass.stretched) name = "stretched " + name;
  if (pass.smoothed) name = "smoothed " + name;
  return name;
}

}  // namespace

RgbImage drawOverlay(const GreyImage& frame, const FrameScan& scan, Scanner& scanner) {
  // Show the copy that gave the answer: a stretched or smoothed pass binarizes differently.
  PassKind shown;
  // The first 1D symbol decides before any QR symbol. With neither, the default PassKind is shown.
  if (!scan.symbols.empty()) {
    shown = scan.symbols.front().pass;
  } else if (!scan.qrSymbols.empty()) {
    shown = scan.qrSymbols.front().pass;
  }
  const std::vector<uint8_t> binarized = scanner.binarizedView(frameView(frame), shown);
  RgbImage image;
  image.width = frame.width;
  image.height = frame.height;
  image.pixels.resize(frame.pixels.size() * 3);
  // The view is read with the frame's own index, so it must hold one value per frame pixel in the
  // same order.
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint8_t v = binarized[i] == 0 ? 40 : 240;
    image.pixels[3 * i] = image.pixels[3 * i + 1] = image.pixels[3 * i + 2] = v;
  }
  Canvas canvas(image);
  for (const ScannedLine& l : scan.lines) {
    canvas.line(l.from.x, l.from.y, l.to.x, l.to.y, kSourceColours[static_cast<int32_t>(l.source)],
                1, 90);
  }
  for (const LinearRead& r : scan.unconfirmed) {
    canvas.line(r.startX, r.startY, r.endX, r.endY, kUnconfirmed, 3);
  }
  for (const QrGeometry& q : scan.rejectedQr) drawFinders(canvas, q, kRejected);
  for (const QrRead& read : scan.qrSymbols) drawFinders(canvas, read.geometry, kFinder);

  // Captions: what each symbol is and which pass read it, numbered.
  const int32_t scale = std::max(1, std::min(frame.width, frame.height) / 360);
  // Runs on through both loops: after two 1D symbols the first QR symbol is number 3.
  int32_t number = 0;
  for (const LinearRead& r : scan.symbols) {
    canvas.line(r.startX, r.startY, r.endX, r.endY, kSymbol, 5);
    canvas.cross(r.startX, r.startY, 8, kSymbol);
    const std::string caption = std::to_string(++number) + " " + formatName(r.format) + " " +
                                r.digits + ": " + directionName(r.degrees) + ", " +
                                passName(r.pass, r.source, r.inverted);
    // Taking the smaller x and the larger y puts the caption below the line whichever way it was
    // read.
    canvas.text(static_cast<int32_t>(std::min(r.startX, r.endX)),
                static_cast<int32_t>(std::max(r.startY, r.endY)) + 6 * scale, caption, scale,
                kSymbol);
  }
  for (const QrRead& read : scan.qrSymbols) {
    const QrGeometry& q = read.geometry;
    const std::string caption = std::to_string(++number) + " QR version " +
                                std::to_string(q.version) + (read.inverted ? ", inverted" : "") +
                                ", " + copyName(read.pass);
    // The finder pattern ends 3.5 modules below its centre, so 4 modules clear it.
    canvas.text(static_cast<int32_t>(q.bottomLeft.x),
                static_cast<int32_t>(q.bottomLeft.y + 4 * q.moduleSize) + 2 * scale, caption, scale,
                kFinder);
  }

  // The legend: what each colour is, and which copy of the frame is shown.
  struct Entry {
    Colour colour;
    std::string words;
  };
  std::vector<Entry> legend = {{kInk, "shown: the " + copyName(shown) + ", block-binarized"}};
  for (int32_t s = 0; s < kLineSources; ++s) {
    // A default PassKind adds no suffix, which leaves the bare source name in the words the
    // reports use.
    legend.push_back({kSourceColours[s],
                      "line decoded, " + passName(PassKind{}, static_cast<LineSource>(s), false)});
  }
  legend.push_back({kSymbol, "1D symbol read, cross at its start guard"});
  legend.push_back({kUnconfirmed, "1D read turned down"});
  legend.push_back({kFinder, "QR finder patterns"});
  legend.push_back({kRejected, "finder triple turned down"});
  int32_t y = 2 * scale;
  for (const Entry& e : legend) {
    canvas.box(2 * scale, y, 8 * scale, y + 6 * scale, e.colour);
    canvas.text(10 * scale, y, e.words, scale, kInk);
    // A text box reaches from y - scale to y + 8 * scale, so rows 9 units apart meet without
    // covering each other.
    y += 9 * scale;
  }
  return image;
}

}  // namespace kelbar::tools
