#include "tests/scan/synthetic_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelbar::scan {

SyntheticFrame blankFrame(int32_t width, int32_t height, uint8_t grey) {
  SyntheticFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<size_t>(width) * height, grey);
  return frame;
}

DrawnSymbol drawSymbol(SyntheticFrame& frame, UpcEanSymbology symbology, const std::string& digits,
                       const SymbolPlacement& place) {
  // The modules, 1 for a bar, from the start guard's first bar on.
  std::vector<uint8_t> modules;
  bool bar = true;
  for (int32_t run : upcEanModuleRuns(symbology, digits)) {
    modules.insert(modules.end(), static_cast<size_t>(run), bar ? 1 : 0);
    bar = !bar;
  }
  const float n = static_cast<float>(modules.size());
  const float rows = place.height / place.module;
  constexpr float kQuiet = 11, kMargin = 3;
  const float a = place.degrees * kPi<float> / 180;
  const float c = std::cos(a), s = std::sin(a);
  // Symbol coordinates (u along the reading direction, v along the bars, in
  // modules, origin at the symbol's centre) to frame pixels and back.
  auto toFrame = [&](float u, float v, float* x, float* y) {
    *x = place.centreX + place.module * (u * c - v * s);
    *y = place.centreY + place.module * (u * s + v * c);
  };
  constexpr int32_t kSamples = 4;
  const float reach = place.module * std::hypot(n / 2 + kQuiet, rows / 2 + kMargin) + 2;
  const int32_t x0 = std::max(0, static_cast<int32_t>(place.centreX - reach));
  const int32_t x1 = std::min(frame.width - 1, static_cast<int32_t>(place.centreX + reach));
  const int32_t y0 = std::max(0, static_cast<int32_t>(place.centreY - reach));
  const int32_t y1 = std::min(frame.height - 1, static_cast<int32_t>(place.centreY + reach));
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      int32_t inside = 0, sum = 0;
      for (int32_t k = 0; k < kSamples * kSamples; ++k) {
        const float px = x + (k % kSamples + 0.5f) / kSamples - 0.5f - place.centreX;
        const float py = y + (k / kSamples + 0.5f) / kSamples - 0.5f - place.centreY;
        const float u = (px * c + py * s) / place.module;
        const float v = (-px * s + py * c) / place.module;
        if (std::fabs(u) > n / 2 + kQuiet || std::fabs(v) > rows / 2 + kMargin) continue;
        ++inside;
        const int32_t m = static_cast<int32_t>(std::floor(u + n / 2));
        const bool dark = std::fabs(v) <= rows / 2 && m >= 0 && m < static_cast<int32_t>(n) &&
                          modules[static_cast<size_t>(m)] != 0;
        sum += dark ? place.ink : place.paper;
      }
      if (inside == 0) continue;
      uint8_t& p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      p = static_cast<uint8_t>((sum + p * (kSamples * kSamples - inside) + 8) /
                               (kSamples * kSamples));
    }
  }
  // Guard centres: 1.5 modules in from each end, 3 for UPC-E's six-module end guard.
  const float endGuard = symbology == UpcEanSymbology::kUpcE ? 3.0f : 1.5f;
  DrawnSymbol drawn;
  toFrame(-n / 2 + 1.5f, 0, &drawn.startX, &drawn.startY);
  toFrame(n / 2 - endGuard, 0, &drawn.endX, &drawn.endY);
  return drawn;
}

}  // namespace kelbar::scan
