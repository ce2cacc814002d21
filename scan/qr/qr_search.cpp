#include "scan/qr/qr_search.h"

#include <algorithm>
#include <cmath>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "qrcode/finder_pattern_finder.h"
#include "scan/qr/qr_check.h"

namespace kelbar::scan {
namespace {

// The finder's second scan: bands of this many rows overlapping by this many,
// which it scans every (rows / 19) / 4 rows, here 6.
constexpr int32_t kQrBandRows = 500;
constexpr int32_t kQrBandOverlap = 60;
// A symbol's modules change at least this often per pixel (modules of 8
// pixels); the rows of such cells, and this many cells of rows around them,
// get the finder's scan of the inverted matrix. The banded scan is for modules
// the sparse scan may miss, of 5 pixels and less: cells changing at 0.1.
constexpr float kQrCellDensity = 0.05f;
constexpr float kSmallQrCellDensity = 0.1f;
constexpr int32_t kQrCellMargin = 4;
// QR symbols looked for in one frame, each found one masked out before the next.
constexpr int32_t kMaxQrSymbols = 4;

// Clears the matrix inside the quadrilateral of a located QR symbol and a module
// around it, so that the finder meets the other symbols.
void maskQrSymbol(int32_t* bits, int32_t width, int32_t height, const QrGeometry& q) {
  const float span = static_cast<float>(std::max(8, q.dimension - 7));
  const float ux = (q.topRight.x - q.topLeft.x) / span, uy = (q.topRight.y - q.topLeft.y) / span;
  const float vx = (q.bottomLeft.x - q.topLeft.x) / span,
              vy = (q.bottomLeft.y - q.topLeft.y) / span;
  constexpr float kOut = 4.5f;  // a finder's half width and a module of quiet zone
  const FramePoint corners[4] = {
      {q.topLeft.x - kOut * (ux + vx), q.topLeft.y - kOut * (uy + vy)},
      {q.topRight.x + kOut * (ux - vx), q.topRight.y + kOut * (uy - vy)},
      {q.topRight.x + q.bottomLeft.x - q.topLeft.x + kOut * (ux + vx),
       q.topRight.y + q.bottomLeft.y - q.topLeft.y + kOut * (uy + vy)},
      {q.bottomLeft.x + kOut * (vx - ux), q.bottomLeft.y + kOut * (vy - uy)}};
  float top = INFINITY, bottom = -INFINITY;
  for (const FramePoint& c : corners) {
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  const int32_t rowWords = matrixRowWords(width);
  // Clamped before they become integers: the corners may lie off the frame.
  const float limitY = static_cast<float>(height);
  const int32_t y0 = static_cast<int32_t>(std::ceil(std::clamp(top, 0.0f, limitY)));
  const int32_t y1 =
      std::min(height - 1, static_cast<int32_t>(std::floor(std::clamp(bottom, -1.0f, limitY))));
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
    const float limitX = static_cast<float>(width);
    const int32_t x0 = static_cast<int32_t>(std::ceil(std::clamp(left, 0.0f, limitX)));
    const int32_t x1 =
        std::min(width - 1, static_cast<int32_t>(std::floor(std::clamp(right, -1.0f, limitX))));
    for (int32_t x = x0; x <= x1; ++x)
      bits[static_cast<size_t>(y) * rowWords + (x >> 5)] &= ~static_cast<int32_t>(1u << (x & 31));
  }
}

}  // namespace

bool QrSearch::judgeTriple(const QrPass& plane, const float* found, int32_t top, bool turned,
                           bool inverted, FrameScan& out) {
  FinderCentre centres[kFinderResultCentres];
  for (int32_t c = 0; c < kFinderResultCentres; ++c) {
    const float* f = found + kFinderCentreFloats * c;
    centres[c] = {f[kCentreX], f[kCentreY] + static_cast<float>(top), f[kCentreModuleSize],
                  f[kCentreConfirmations]};
    if (turned) {
      // The point (x, y) of the turned copy is (frame width - y, x) of the frame.
      centres[c].x = static_cast<float>(plane.width) - (f[kCentreY] + static_cast<float>(top));
      centres[c].y = f[kCentreX];
    }
  }
  QrGeometry geometry = describeQrSymbol(centres, options_.qrLimits);
  // A scan that met the finder patterns of small modules on one row each
  // cannot confirm them twice: seen on one row, they are held to the other
  // checks and must show their modules.
  if (!geometry.plausible && options_.qrCheck &&
      geometry.rejection == "finder patterns seen on one row only") {
    QrShapeLimits lenient = options_.qrLimits;
    lenient.unconfirmedCentres = kFinderResultCentres;
    geometry = describeQrSymbol(centres, lenient);
  }
  // The shape may be a symbol's; its modules must be there too.
  if (geometry.plausible && options_.qrCheck &&
      !checkQrModules(plane.luminance, plane.width, plane.height, geometry, inverted).holds) {
    geometry.plausible = false;
    geometry.rejection = "no finder and timing modules there";
  }
  if (geometry.plausible || !options_.qrCheck) {
    // A symbol found again (a second search of the same matrix) counts as found.
    const bool known =
        std::any_of(out.qrSymbols.begin(), out.qrSymbols.end(), [&](const QrRead& r) {
          const QrGeometry& k = r.geometry;
          return std::hypot(k.topLeft.x - geometry.topLeft.x, k.topLeft.y - geometry.topLeft.y) <
                 2 * k.moduleSize;
        });
    if (!known) out.qrSymbols.push_back({geometry, plane.pass, inverted, turned});
    return true;
  }
  out.rejectedQr.push_back(geometry);
  return false;
}

void QrSearch::findRows(const QrPass& plane, float density, Rows& ranges) const {
  ranges.clear();
  if (plane.map == nullptr) {
    ranges.push_back({0, plane.height});
    return;
  }
  // Rows of cells that change often but not as bars do: a symbol's modules,
  // and with them print and speckle; a few cells around for its finder patterns.
  const int32_t rows = plane.map->rows(0);
  int32_t from = -1, last = -2;
  auto close = [&] {
    if (from < 0) return;
    const int32_t top = std::max(0, (from - kQrCellMargin) * BarMap::kCellHeight);
    const int32_t bottom = std::min(plane.height, (last + 1 + kQrCellMargin) * BarMap::kCellHeight);
    if (!ranges.empty() && top <= ranges.back().second) {
      ranges.back().second = bottom;
    } else {
      ranges.push_back({top, bottom});
    }
  };
  for (int32_t r = 0; r < rows; ++r) {
    bool busy = false;
    for (int32_t c = 0; c < plane.map->columns(0) && !busy; ++c) {
      const BarCell& cell = plane.map->cell(0, c, r);
      busy = cell.density >= density && !cell.bars;
    }
    if (!busy) continue;
    if (r > last + 1) {
      close();
      from = r;
    }
    last = r;
  }
  close();
}

bool QrSearch::findOnce(const QrPass& plane, const int32_t* bits, int32_t width, int32_t height,
                        const Rows& rows, bool turned, bool inverted, FrameScan& out) {
  float found[kFinderResultFloats];
  const int32_t rowWords = matrixRowWords(width);
  // The finder on rows top .. top + rows of the matrix.
  auto find = [&](int32_t top, int32_t rows, bool dense) {
    return findFinderPatterns(width, rows, bits + static_cast<size_t>(top) * rowWords, dense,
                              found) &&
           judgeTriple(plane, found, top, turned, inverted, out);
  };
  // The sparse scan first (about every 76th of the height), or every third row
  // when asked for.
  if (!inverted || options_.denseQr) {
    if (find(0, height, options_.denseQr)) return true;
    if (options_.denseQr) return false;
  }
  // Then bands of at most kQrBandRows over the rows where a symbol may lie,
  // overlapping by a finder pattern, each scanned about every sixth row (every
  // third for bands up to 227 rows): as close as the finder patterns of
  // two-pixel modules need (a core of six pixels), at half the cost of every
  // third row; on the inverted matrix the only scan. The turned frame's rows
  // are the frame's columns: all of them.
  const std::vector<std::pair<int32_t, int32_t>> whole = {{0, height}};
  for (const auto& [from, to] : turned ? whole : rows) {
    if (!inverted && from == 0 && to == height && height <= kQrBandRows) continue;
    for (int32_t top = from; top < to; top += kQrBandRows - kQrBandOverlap) {
      const int32_t rows = std::min(kQrBandRows, to - top);
      if (rows < kQrBandOverlap && top > from) break;
      if (find(top, rows, false)) return true;
      if (top + rows >= to) break;
    }
  }
  return false;
}

void QrSearch::locate(const QrPass& plane, FrameScan& out) {
  const int32_t w = plane.width;
  const int32_t h = plane.height;
  const int32_t* bits = plane.matrix;
  const size_t matrixSize = static_cast<size_t>(matrixRowWords(w)) * h;
  const size_t rejectedBefore = out.rejectedQr.size();
  findRows(plane, kQrCellDensity, rows_);
  findRows(plane, kSmallQrCellDensity, smallRows_);
  if (!plane.closer) {
    rows_.clear();
    smallRows_.clear();
  }
  for (int32_t n = 0; n < kMaxQrSymbols; ++n) {
    if (!findOnce(plane, bits, w, h, smallRows_, false, false, out)) break;
    if (options_.first) return;
    if (bits == plane.matrix) {
      matrix_.assign(plane.matrix, plane.matrix + matrixSize);
      bits = matrix_.data();
    }
    maskQrSymbol(matrix_.data(), w, h, out.qrSymbols.back().geometry);
  }
  if (!out.qrSymbols.empty()) return;
  // The finder keeps few candidates and picks three of them: when its pick was
  // no symbol, the columns of the frame (the rows of the turned frame) meet others.
  if (out.rejectedQr.size() > rejectedBefore && !plane.textured) {
    turned_.resize(static_cast<size_t>(w) * h);
    // The whole frame, from its top-right sample: frame columns become rows.
    copyRotated(plane.luminance, turned_.data(), w - 1, w, h, w);
    scratch_.resize(std::max<size_t>(1, static_cast<size_t>(h >> 3) * (w >> 3)));
    matrix_.resize(static_cast<size_t>(matrixRowWords(h)) * w);
    binarizeEntireImage(h, w, turned_.data(), scratch_.data(), matrix_.data());
    if (findOnce(plane, matrix_.data(), h, w, rows_, true, false, out)) return;
  }
  if (!options_.inverted) return;
  // Light modules on a dark ground: the finder looks at the matrix inverted,
  // over the rows where a symbol may lie only.
  matrix_.resize(matrixSize);
  for (size_t i = 0; i < matrixSize; ++i) matrix_[i] = ~plane.matrix[i];
  findOnce(plane, matrix_.data(), w, h, rows_, false, true, out);
}

}  // namespace kelbar::scan
