#include "scan/qr/qr_view.h"

#include <algorithm>
#include <cmath>

#include "common/bit_matrix.h"
#include "qrcode/finder_pattern_finder.h"
#include "qrcode/finder_proportions.h"
#include "scan/qr/qr_geometry.h"

namespace kelbar::scan {
namespace {

// Clears pixels x0 .. x1 of a matrix row, a word at a time, or restores them
// from `from` where that is given.
void clearRun(int32_t* row, int32_t x0, int32_t x1, const int32_t* from = nullptr) {
  for (int32_t x = x0; x <= x1;) {
    const int32_t last = std::min(x1, x | 31);
    const uint32_t span = last - x == 31 ? ~0u : ((1u << (last - x + 1)) - 1) << (x & 31);
    const int32_t keep = from != nullptr ? from[x >> 5] & static_cast<int32_t>(span) : 0;
    row[x >> 5] = (row[x >> 5] & ~static_cast<int32_t>(span)) | keep;
    x = last + 1;
  }
}

}  // namespace

FinderCentre QrView::toFrame(const float* f, int32_t top) const {
  // The finder measures the module along the view's rows.
  const float sx = static_cast<float>(across), sy = static_cast<float>(down);
  FinderCentre c{(f[kCentreX] + static_cast<float>(left)) * sx,
                 (f[kCentreY] + static_cast<float>(top)) * sy, f[kCentreModuleSize] * sx,
                 f[kCentreConfirmations]};
  if (turned) c = {static_cast<float>(frameWidth) - c.y, c.x, c.moduleSize, c.confirmations};
  return c;
}

FinderCentre QrView::toView(const FinderCentre& f) const {
  FinderCentre c = f;
  if (turned) c = {f.y, static_cast<float>(frameWidth) - f.x, f.moduleSize, f.confirmations};
  const float sx = static_cast<float>(across), sy = static_cast<float>(down);
  return {c.x / sx - static_cast<float>(left), c.y / sy, c.moduleSize / sx, c.confirmations};
}

bool inBarCell(const BarMap* map, int32_t x, int32_t y) {
  if (map == nullptr) return false;
  const int32_t c = std::min(x / BarMap::kCellWidth, map->columns(0) - 1);
  const int32_t r = std::min(y / BarMap::kCellHeight, map->rows(0) - 1);
  return c >= 0 && r >= 0 && map->cell(0, c, r).bars;
}

FinderRuns findFinderRuns(const int32_t* bits, int32_t width, int32_t height, int32_t step,
                          const BarMap* map) {
  const int32_t rowWords = matrixRowWords(width);
  auto pixel = [&](int32_t x, int32_t y) {
    return (bits[static_cast<size_t>(y) * rowWords + (x >> 5)] >> (x & 31)) & 1;
  };
  FinderRuns found;
  for (int32_t y = 0; y < height; y += step) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(bits) + static_cast<size_t>(y) * rowWords;
    // The last five runs, oldest first, as they end at each colour change.
    int32_t runs[5] = {0, 0, 0, 0, 0};
    int32_t start = 0, seen = 0;
    uint32_t previous = row[0] & 1 ? 1u << 31 : 0;  // as if the row began with its first pixel
    for (int32_t w = 0; w < rowWords; ++w) {
      uint32_t changes = row[w] ^ (row[w] << 1 | previous >> 31);
      previous = row[w];
      // Changes at or past the width do not count: the row ends there.
      if (32 * w + 32 > width) changes &= (1u << (width - 32 * w)) - 1;
      while (changes != 0) {
        const int32_t x = 32 * w + __builtin_ctz(changes);
        changes &= changes - 1;
        if (x == 0) continue;
        std::copy(runs + 1, runs + 5, runs);
        runs[4] = x - start;
        start = x;
        if (++seen < 5 || !ratioMayMatch(runs) || !proportionsMatch(runs)) continue;
        const int32_t middle = x - runs[4] - runs[3] - (runs[2] + 1) / 2;
        // The pattern's middle, in the cell of the bar map it lies in.
        if (inBarCell(map, middle, y)) continue;
        found.any = true;
        const int64_t total = runTotal(runs);
        if (total < kLeastSquaredRuns) continue;
        found.large = found.large || total >= kLargeRuns;
        // The middle run's length down its column, at most twice along the row either way.
        const int32_t colour = pixel(middle, y), most = 2 * runs[2];
        int32_t up = 0, down = 0;
        while (up < most && y - up - 1 >= 0 && pixel(middle, y - up - 1) == colour) ++up;
        while (down < most && y + down + 1 < height && pixel(middle, y + down + 1) == colour)
          ++down;
        const float ratio = static_cast<float>(up + down + 1) / static_cast<float>(runs[2]);
        found.wide = found.wide || ratio < 0.6f;
        found.tall = found.tall || ratio > 1 / 0.6f;
        if (found.large && found.wide && found.tall) return found;
      }
    }
  }
  return found;
}

void MaskedMatrix::reset(const QrView& view) {
  view_ = view;
  rowWords_ = matrixRowWords(view.width);
  copied_ = false;
}

int32_t* MaskedMatrix::writableRow(int32_t y) {
  // Most views meet no pattern at all: the copy waits for the first change.
  if (!copied_) {
    bits_.assign(view_.bits, view_.bits + static_cast<size_t>(rowWords_) * view_.height);
    copied_ = true;
  }
  return bits_.data() + static_cast<size_t>(y) * rowWords_;
}

void MaskedMatrix::maskSymbol(const QrGeometry& g) {
  const FinderCentre tl = view_.toView(g.topLeft), tr = view_.toView(g.topRight),
                     bl = view_.toView(g.bottomLeft);
  constexpr float kOut = 4.5f;  // a finder's half width and a module of quiet zone
  FramePoint corners[4];
  qrSquareCorners(tl, tr, bl, g.dimension, kOut, corners);
  float top = INFINITY, bottom = -INFINITY;
  for (const FramePoint& c : corners) {
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  // Clamped before they become integers: the corners may lie off the matrix.
  const float limitY = static_cast<float>(view_.height);
  const int32_t y0 = static_cast<int32_t>(std::ceil(std::clamp(top, 0.0f, limitY)));
  const int32_t y1 = std::min(view_.height - 1,
                              static_cast<int32_t>(std::floor(std::clamp(bottom, -1.0f, limitY))));
  for (int32_t y = y0; y <= y1; ++y) {
    // Where the row crosses the quadrilateral's edges.
    float left = INFINITY, right = -INFINITY;
    for (int32_t k = 0; k < 4; ++k) {
      const FramePoint a = corners[k], b = corners[(k + 1) % 4];
      if ((a.y <= y && b.y >= y) || (b.y <= y && a.y >= y)) {
        const float x = a.y == b.y ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        left = std::min({left, x, a.y == b.y ? b.x : x});
        right = std::max({right, x, a.y == b.y ? b.x : x});
      }
    }
    const float limitX = static_cast<float>(view_.width);
    const int32_t x0 = static_cast<int32_t>(std::ceil(std::clamp(left, 0.0f, limitX)));
    const int32_t x1 = std::min(view_.width - 1,
                                static_cast<int32_t>(std::floor(std::clamp(right, -1.0f, limitX))));
    if (x0 <= x1) clearRun(writableRow(y), x0, x1);
  }
}

void MaskedMatrix::maskCentre(const FinderCentre& f, bool restore) {
  // Three and a half of the finder's row modules either way take the core and
  // the rings at any turn (what is left of a ring's corners is no pattern),
  // and no more: a false centre may lie beside a true one.
  const FinderCentre c = view_.toView(f);
  const float r = 3.5f * c.moduleSize;
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(c.x - r)));
  const int32_t x1 = std::min(view_.width - 1, static_cast<int32_t>(std::ceil(c.x + r)));
  const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(c.y - r)));
  const int32_t y1 = std::min(view_.height - 1, static_cast<int32_t>(std::ceil(c.y + r)));
  if (x0 > x1) return;
  for (int32_t y = y0; y <= y1; ++y) {
    const int32_t* from = view_.bits + static_cast<size_t>(y) * rowWords_;
    clearRun(writableRow(y), x0, x1, restore ? from : nullptr);
  }
}

}  // namespace kelbar::scan
