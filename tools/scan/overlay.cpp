/*
 * Paints the result of a scan over a black-and-white view of the frame, in an RGB image of the
 * same size. The binarized copy is laid down first; then come the scanned lines, the unconfirmed
 * reads, the confirmed symbols and the finder triples, each layer covering the ones before it. All
 * marks end up in one clipped, weighted pixel write, so shapes may run past the frame's edge. The
 * scanner is needed as well as its result, because the binarized view is made again for the pass
 * being shown.
 */
#include "tools/scan/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelbar::tools {
namespace {

struct Colour {
  uint8_t r, g, b;
};

constexpr Colour kBlockRow{70, 130, 255};
constexpr Colour kRowBinarizerRow{255, 150, 30};
constexpr Colour kSymbol{230, 20, 20};
constexpr Colour kUnconfirmed{230, 200, 0};
constexpr Colour kFinder{0, 190, 60};
constexpr Colour kRejected{220, 0, 220};

class Canvas {
 public:
  explicit Canvas(RgbImage& image) : image_(image) {}

  // Mixes `colour` into the pixel with weight alpha / 256.
  void blend(int32_t x, int32_t y, Colour colour, int32_t alpha = 256) {
    // Clipping here is what lets lines, crosses and circles be drawn near or beyond the border
    // without checks of their own.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* p = &image_.pixels[(static_cast<size_t>(y) * image_.width + x) * 3];
    const uint8_t c[3] = {colour.r, colour.g, colour.b};
    // The weights add up to 256, so the shift by 8 divides them out. At 256 the colour replaces
    // the pixel exactly; at 110, a 240 background under a 70 component becomes (240 * 146 + 70 *
    // 110) >> 8 = 166.
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<uint8_t>((p[i] * (256 - alpha) + c[i] * alpha) >> 8);
  }

  void line(float x0, float y0, float x1, float y1, Colour colour, int32_t thickness,
            int32_t alpha = 256) {
    // Stepping along the longer axis moves at most one pixel at a time, so the line has no holes:
    // (0, 0) to (10, 4) takes 10 steps. The minimum of one step avoids dividing by zero when both
    // ends coincide.
    const float length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length)));
    // Thickness 5 covers offsets -2 to 2, thickness 2 covers -1 and 0. Brushes wider than one
    // pixel overlap from step to step, so an alpha below 256 would build up along such a line; the
    // translucent lines here are one pixel thick.
    const int32_t half = thickness / 2;
    for (int32_t s = 0; s <= steps; ++s) {
      const int32_t x = static_cast<int32_t>(std::floor(x0 + (x1 - x0) * s / steps));
      const int32_t y = static_cast<int32_t>(std::floor(y0 + (y1 - y0) * s / steps));
      for (int32_t dy = -half; dy < thickness - half; ++dy) {
        for (int32_t dx = -half; dx < thickness - half; ++dx) blend(x + dx, y + dy, colour, alpha);
      }
    }
  }

  void circle(float cx, float cy, float radius, Colour colour) {
    // Eight chords per pixel of radius keep each one under a pixel long: radius 10 gives 80 chords
    // of about 0.79 pixels. Small circles still get 16.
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

 private:
  // Not owned: the image must outlive the canvas and have its pixels allocated before anything is
  // drawn.
  RgbImage& image_;
};

// Joins the corner centre to the other two and marks each centre. A finder pattern is seven
// modules wide, so a radius of 3.5 modules reaches its edge; at 4 pixels per module that is 14
// pixels, with cross arms of 6. The minimums keep tiny patterns visible.
void drawFinders(Canvas& canvas, const QrGeometry& qr, Colour colour) {
  const FinderCentre* corners[3] = {&qr.topLeft, &qr.topRight, &qr.bottomLeft};
  canvas.line(qr.topLeft.x, qr.topLeft.y, qr.topRight.x, qr.topRight.y, colour, 1);
  canvas.line(qr.topLeft.x, qr.topLeft.y, qr.bottomLeft.x, qr.bottomLeft.y, colour, 1);
  for (const FinderCentre* c : corners) {
    canvas.cross(c->x, c->y, std::max(4.0f, c->moduleSize * 1.5f), colour);
    canvas.circle(c->x, c->y, std::max(3.0f, c->moduleSize * 3.5f), colour);
  }
}

}  // namespace

RgbImage drawOverlay(const GreyImage& frame, const FrameScan& scan, FrameScanner& scanner) {
  // Show the copy that gave the answer: a rotated or stretched pass binarizes differently.
  PassKind shown;
  // The first 1D symbol decides, then the first QR symbol; with neither, the default pass is
  // shown.
  if (!scan.symbols.empty()) {
    shown = scan.symbols.front().pass;
  } else if (!scan.qrSymbols.empty()) {
    shown = scan.qrSymbols.front().pass;
  }
  const GreyImage binarized = scanner.binarizedView(frame, shown);
  RgbImage image;
  image.width = frame.width;
  image.height = frame.height;
  image.pixels.resize(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    // Dark and light become 40 and 240, and the equal channels keep the background grey against
    // the coloured marks.
    const uint8_t v = binarized.pixels[i] == 0 ? 40 : 240;
    image.pixels[3 * i] = image.pixels[3 * i + 1] = image.pixels[3 * i + 2] = v;
  }
  Canvas canvas(image);
  for (const ScannedLine& l : scan.lines) {
    const Colour colour = l.source == RowSource::kBlockBinarizer ? kBlockRow : kRowBinarizerRow;
    if (l.pass.rotated) {
      const float x = static_cast<float>(frame.width - 1 - l.line);
      canvas.line(x, 0, x, static_cast<float>(frame.height - 1), colour, 1, 110);
    } else {
      canvas.line(0, static_cast<float>(l.line), static_cast<float>(frame.width - 1),
                  static_cast<float>(l.line), colour, 1, 110);
    }
  }
  for (const LinearRead& r : scan.unconfirmed) {
    canvas.line(r.startX, r.startY, r.endX, r.endY, kUnconfirmed, 3);
  }
  for (const LinearRead& r : scan.symbols) {
    canvas.line(r.startX, r.startY, r.endX, r.endY, kSymbol, 5);
    // The cross sits on the start only, which shows the reading direction.
    canvas.cross(r.startX, r.startY, 8, kSymbol);
  }
  for (const QrGeometry& q : scan.rejectedQr) drawFinders(canvas, q, kRejected);
  for (const QrRead& read : scan.qrSymbols) drawFinders(canvas, read.geometry, kFinder);
  return image;
}

}  // namespace kelbar::tools
