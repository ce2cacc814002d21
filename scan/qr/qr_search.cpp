#include "scan/qr/qr_search.h"

#include <algorithm>
#include <cmath>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "qrcode/finder_pattern_finder.h"
#include "scan/frame/frame_filters.h"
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
// Finder calls on one stretch of rows and on one matrix, and triples held to
// their modules on one matrix: a frame of texture offers pattern-like blobs
// call after call.
constexpr int32_t kCallsPerStretch = 4;
constexpr int32_t kCallsPerSparseStretch = 1;
constexpr int32_t kMaxFinderCalls = 32;
constexpr int32_t kMaxJudged = 32;
// Fresh triples of the pool judged after one call.
constexpr int32_t kTriplesPerCall = 8;
// The frame shrunk, where its shrunk sides are at least this long.
constexpr int32_t kLeastShrunkSide = 100;

// How many of one triple's centres lie within two modules of the other's.
int32_t samePatterns(const QrGeometry& a, const QrGeometry& b) {
  int32_t n = 0;
  for (const FinderCentre* p : {&a.topLeft, &a.topRight, &a.bottomLeft}) {
    for (const FinderCentre* q : {&b.topLeft, &b.topRight, &b.bottomLeft})
      n += std::hypot(p->x - q->x, p->y - q->y) < 2 * std::max(p->moduleSize, q->moduleSize);
  }
  return n;
}

// Clears pixels x0 .. x1 of a matrix row, a word at a time.
void clearRun(int32_t* row, int32_t x0, int32_t x1) {
  for (int32_t x = x0; x <= x1;) {
    const int32_t last = std::min(x1, x | 31);
    const uint32_t span = last - x == 31 ? ~0u : ((1u << (last - x + 1)) - 1) << (x & 31);
    row[x >> 5] &= ~static_cast<int32_t>(span);
    x = last + 1;
  }
}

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
    clearRun(bits + static_cast<size_t>(y) * rowWords, x0, x1);
  }
}

}  // namespace

FinderCentre QrSearch::toFrame(const View& v, const float* f, int32_t top) const {
  // The finder measures the module along the view's rows.
  const float sx = static_cast<float>(v.across), sy = static_cast<float>(v.down);
  FinderCentre c{(f[kCentreX] + static_cast<float>(v.left)) * sx,
                 (f[kCentreY] + static_cast<float>(top)) * sy, f[kCentreModuleSize] * sx,
                 f[kCentreConfirmations]};
  // The point (x, y) of the turned copy is (frame width - y, x) of the frame.
  if (v.turned) c = {static_cast<float>(frameWidth_) - c.y, c.x, c.moduleSize, c.confirmations};
  return c;
}

FinderCentre QrSearch::toView(const View& v, const FinderCentre& f) const {
  FinderCentre c = f;
  if (v.turned) c = {f.y, static_cast<float>(frameWidth_) - f.x, f.moduleSize, f.confirmations};
  const float sx = static_cast<float>(v.across), sy = static_cast<float>(v.down);
  return {c.x / sx - static_cast<float>(v.left), c.y / sy, c.moduleSize / sx, c.confirmations};
}

void QrSearch::maskSymbol(const View& v, const QrGeometry& g) {
  QrGeometry m = g;
  m.topLeft = toView(v, g.topLeft);
  m.topRight = toView(v, g.topRight);
  m.bottomLeft = toView(v, g.bottomLeft);
  maskQrSymbol(masked_.data(), v.width, v.height, m);
}

void QrSearch::maskCentre(const View& v, const FinderCentre& f, bool restore) {
  // Three and a half of the finder's row modules either way take the core and
  // the rings at any turn (what is left of a ring's corners is no pattern),
  // and no more: a false centre may lie beside a true one.
  const FinderCentre c = toView(v, f);
  const float r = 3.5f * c.moduleSize;
  const int32_t rowWords = matrixRowWords(v.width);
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(c.x - r)));
  const int32_t x1 = std::min(v.width - 1, static_cast<int32_t>(std::ceil(c.x + r)));
  const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(c.y - r)));
  const int32_t y1 = std::min(v.height - 1, static_cast<int32_t>(std::ceil(c.y + r)));
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const size_t word = static_cast<size_t>(y) * rowWords + (x >> 5);
      const int32_t bit = static_cast<int32_t>(1u << (x & 31));
      masked_[word] = (masked_[word] & ~bit) | (restore ? v.bits[word] & bit : 0);
    }
  }
}

QrGeometry QrSearch::judge(const QrPass& plane, const FinderCentre centres[3],
                           bool inverted) const {
  // A scan that met the finder patterns of small modules on one row each
  // cannot confirm them twice: seen on one row, they are held to the other
  // checks and must show their modules.
  QrShapeLimits limits = options_.qrLimits;
  if (options_.qrCheck) limits.unconfirmedCentres = kFinderResultCentres;
  // Seen from an angle, the corner need not be the one opposite the longest
  // side: each corner whose shape can be a symbol's, until one shows its modules.
  QrGeometry first;
  for (int corner = -1; corner < 3; ++corner) {
    QrGeometry g = describeQrSymbol(centres, corner < 0 ? options_.qrLimits : limits, corner);
    if (corner < 0 && !g.plausible && g.rejection == "finder patterns seen on one row only")
      g = describeQrSymbol(centres, limits, corner);
    if (corner >= 0 && g.topLeft.x == first.topLeft.x && g.topLeft.y == first.topLeft.y) continue;
    if (g.plausible && options_.qrCheck) {
      const QrModuleEvidence e =
          checkQrModules(plane.luminance, plane.width, plane.height, g, inverted);
      if (e.holds) {
        g.dimension = e.dimension;
        g.version = (e.dimension - 17) / 4;
      } else {
        g.plausible = false;
        g.rejection = e.rejection;
      }
    }
    if (g.plausible || !options_.qrCheck) return g;
    if (corner < 0) first = g;
  }
  return first;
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

bool QrSearch::pair(const QrPass& plane, const View& v, const int32_t pick[3], FrameScan& out) {
  // Centres seen on one row only are paired too when their modules must show.
  QrShapeLimits limits = options_.qrLimits;
  if (options_.qrCheck) limits.unconfirmedCentres = kFinderResultCentres;
  pool_.freshTriples(limits, kTriplesPerCall, triples_);
  bool pickJudged = false;
  for (const FinderPool::Triple& t : triples_) {
    if (pool_.used(t[0]) || pool_.used(t[1]) || pool_.used(t[2])) continue;
    if (judged_ >= kMaxJudged && options_.qrCheck) break;
    ++judged_;
    const FinderCentre centres[3] = {pool_[t[0]], pool_[t[1]], pool_[t[2]]};
    const QrGeometry g = judge(plane, centres, v.inverted);
    const bool isPick = std::is_permutation(t.begin(), t.end(), pick);
    pickJudged = pickJudged || isPick;
    if (!g.plausible && options_.qrCheck) {
      if (isPick) out.rejectedQr.push_back(g);
      continue;
    }
    for (int32_t i : t) pool_.markUsed(i);
    maskSymbol(v, g);
    // A symbol found again (by another view or pass, with any of its corners
    // taken for the top left) is one symbol: two symbols share no pattern.
    const bool known =
        std::any_of(out.qrSymbols.begin(), out.qrSymbols.end(),
                    [&](const QrRead& r) { return samePatterns(r.geometry, g) >= 2; });
    if (!known) out.qrSymbols.push_back({g, plane.pass, v.inverted, v.turned});
    if (options_.first) return true;
  }
  // The finder's own pick, when its shape could be no symbol's, is recorded too.
  if (!pickJudged && pick[0] != pick[1] && pick[1] != pick[2] && pick[0] != pick[2]) {
    const FinderCentre centres[3] = {pool_[pick[0]], pool_[pick[1]], pool_[pick[2]]};
    const QrGeometry g = describeQrSymbol(centres, options_.qrLimits);
    if (!g.plausible) out.rejectedQr.push_back(g);
  }
  return false;
}

bool QrSearch::scanRows(const QrPass& plane, const View& v, int32_t top, int32_t rows, bool dense,
                        FrameScan& out) {
  float found[kFinderResultFloats];
  const int32_t rowWords = matrixRowWords(v.width);
  // Light modules on a dark ground are rare, and print inverted offers blobs
  // aplenty: the inverted matrix, like a frame of texture, gets one call a stretch.
  int32_t calls = plane.textured || v.inverted ? kCallsPerSparseStretch : kCallsPerStretch;
  for (int32_t call = 0; call < calls && finderCalls_ > 0; ++call) {
    --finderCalls_;
    // The finder reports three centres or none: where fewer are left to meet,
    // two centres met before but not paired go back into the matrix with them.
    int32_t anchors[2] = {-1, -1};
    bool met = findFinderPatterns(
        v.width, rows, masked_.data() + static_cast<size_t>(top) * rowWords, dense, found);
    if (!met && finderCalls_ > 0 && anchorsFor(v, top, rows, anchors)) {
      --finderCalls_;
      for (int32_t a : anchors) maskCentre(v, pool_[a], true);
      met = findFinderPatterns(v.width, rows, masked_.data() + static_cast<size_t>(top) * rowWords,
                               dense, found);
      for (int32_t a : anchors) maskCentre(v, pool_[a], false);
    }
    if (!met) return false;
    int32_t pick[3];
    bool fresh = false;
    for (int32_t k = 0; k < kFinderResultCentres; ++k) {
      const FinderCentre c = toFrame(v, found + kFinderCentreFloats * k, top);
      maskCentre(v, c, false);
      pick[k] = pool_.find(c);
      if (pick[k] >= 0) continue;
      pick[k] = pool_.add(c);
      // A centre whose pattern does not show on the luminance pairs with none.
      if (options_.qrCheck &&
          !showsFinderPattern(plane.luminance, plane.width, plane.height, c, v.inverted)) {
        pool_.markUsed(pick[k]);
      } else {
        fresh = true;
      }
    }
    // A call that met no new centre that could be a pattern ends the stretch.
    if (!fresh) return false;
    const size_t before = out.qrSymbols.size();
    if (pair(plane, v, pick, out)) return true;
    // A symbol found and masked out: the next call meets what lay behind it.
    if (out.qrSymbols.size() > before) ++calls;
  }
  return false;
}

bool QrSearch::anchorsFor(const View& v, int32_t top, int32_t rows, int32_t anchors[2]) const {
  int32_t n = 0;
  for (int32_t i = 0; i < pool_.size() && n < 2; ++i) {
    if (pool_.used(i)) continue;
    const float y = toView(v, pool_[i]).y;
    if (y >= static_cast<float>(top) && y < static_cast<float>(top + rows)) anchors[n++] = i;
  }
  return n == 2;
}

bool QrSearch::search(const QrPass& plane, const View& v, const Rows& bands, Whole whole,
                      FrameScan& out) {
  pool_.clear();
  finderCalls_ = kMaxFinderCalls;
  judged_ = 0;
  const int32_t rowWords = matrixRowWords(v.width);
  masked_.assign(v.bits, v.bits + static_cast<size_t>(rowWords) * v.height);
  // The symbols this pass found already; those of earlier passes are met
  // again and known, so that a pass finds the same whatever the ones before
  // it found.
  for (size_t k = passFirst_; k < out.qrSymbols.size(); ++k)
    maskSymbol(v, out.qrSymbols[k].geometry);
  if (whole != Whole::kNone && scanRows(plane, v, 0, v.height, whole == Whole::kDense, out))
    return true;
  // Then bands of at most kQrBandRows over the rows where a symbol may lie,
  // overlapping by a finder pattern, each scanned about every sixth row (every
  // third for bands up to 227 rows): as close as the finder patterns of
  // two-pixel modules need (a core of six pixels), at half the cost of every
  // third row.
  for (const auto& [from, to] : bands) {
    if (whole != Whole::kNone && from == 0 && to == v.height && v.height <= kQrBandRows) continue;
    for (int32_t top = from; top < to; top += kQrBandRows - kQrBandOverlap) {
      const int32_t rows = std::min(kQrBandRows, to - top);
      if (rows < kQrBandOverlap && top > from) break;
      if (scanRows(plane, v, top, rows, false, out)) return true;
      if (top + rows >= to) break;
    }
  }
  return false;
}

bool QrSearch::searchStrips(const QrPass& plane, FrameScan& out) {
  const int32_t w = plane.width, h = plane.height;
  const int32_t words = matrixRowWords(w);
  const int32_t stripWords = (words * 3 + 4) / 5;
  if (stripWords >= words) return false;
  for (const int32_t first : {0, words - stripWords}) {
    const int32_t width = std::min(32 * stripWords, w - 32 * first);
    matrix_.resize(static_cast<size_t>(stripWords) * h);
    for (int32_t y = 0; y < h; ++y) {
      std::copy_n(plane.matrix + static_cast<size_t>(y) * words + first, stripWords,
                  matrix_.data() + static_cast<size_t>(y) * stripWords);
    }
    View strip{matrix_.data(), width, h};
    strip.left = 32 * first;
    if (search(plane, strip, smallRows_, Whole::kSparse, out)) return true;
  }
  return false;
}

void QrSearch::locate(const QrPass& plane, FrameScan& out) {
  const int32_t w = plane.width;
  const int32_t h = plane.height;
  frameWidth_ = w;
  passFirst_ = out.qrSymbols.size();
  const size_t foundBefore = passFirst_;
  const size_t rejectedBefore = out.rejectedQr.size();
  findRows(plane, kQrCellDensity, rows_);
  findRows(plane, kSmallQrCellDensity, smallRows_);
  if (!plane.closer) {
    rows_.clear();
    smallRows_.clear();
  }
  const View frame{plane.matrix, w, h};
  if (search(plane, frame, smallRows_, Whole::kSparse, out)) return;
  // Several symbols side by side: the finder may jump past all but the first.
  if (out.qrSymbols.size() > foundBefore && searchStrips(plane, out)) return;
  // Modules of many pixels: the block binarizer's window hollows out their
  // finder patterns' cores and notches their edges; at half the size they are
  // what it expects. Seen from a steep angle, a pattern is wider than tall (or
  // taller than wide) by more than the finder allows; at half the width (or
  // height) it is square enough.
  // The squarer views halve the frame's own width or height: a steep view
  // narrows the modules that way already.
  const int32_t shrinks[3][2] = {{2, 2}, {2, 1}, {1, 2}};
  for (const auto& [across, down] : shrinks) {
    const int32_t sw = w / across, sh = h / down;
    if (out.qrSymbols.size() != foundBefore || !plane.closer || std::min(sw, sh) < kLeastShrunkSide)
      break;
    shrinkFrame(plane.luminance, w, h, across, down, copy_);
    scratch_.resize(std::max<size_t>(1, static_cast<size_t>(sw >> 3) * (sh >> 3)));
    matrix_.resize(static_cast<size_t>(matrixRowWords(sw)) * sh);
    binarizeEntireImage(sw, sh, copy_.data(), scratch_.data(), matrix_.data());
    View shrunk{matrix_.data(), sw, sh};
    shrunk.across = across;
    shrunk.down = down;
    if (search(plane, shrunk, {}, Whole::kSparse, out)) return;
  }
  // The finder keeps few candidates and picks three of them: when its picks
  // were no symbol, the columns of the frame (the rows of the turned frame) meet others.
  if (out.qrSymbols.size() == foundBefore && out.rejectedQr.size() > rejectedBefore &&
      !plane.textured) {
    copy_.resize(static_cast<size_t>(w) * h);
    // The whole frame, from its top-right sample: frame columns become rows.
    copyRotated(plane.luminance, copy_.data(), w - 1, w, h, w);
    scratch_.resize(std::max<size_t>(1, static_cast<size_t>(h >> 3) * (w >> 3)));
    matrix_.resize(static_cast<size_t>(matrixRowWords(h)) * w);
    binarizeEntireImage(h, w, copy_.data(), scratch_.data(), matrix_.data());
    View turned{matrix_.data(), h, w};
    turned.turned = true;
    // The turned frame's rows are the frame's columns: all of them.
    if (search(plane, turned, {{0, w}}, Whole::kSparse, out)) return;
  }
  if (options_.inverted) {
    // Light modules on a dark ground: the finder looks at the matrix inverted,
    // over the rows where a symbol may lie only.
    const size_t size = static_cast<size_t>(matrixRowWords(w)) * h;
    matrix_.resize(size);
    for (size_t i = 0; i < size; ++i) matrix_[i] = ~plane.matrix[i];
    View inverted{matrix_.data(), w, h};
    inverted.inverted = true;
    if (search(plane, inverted, rows_, Whole::kNone, out)) return;
  }
  // Every third row, after all the rest: what it adds comes on top.
  if (options_.denseQr) search(plane, frame, {}, Whole::kDense, out);
}

}  // namespace kelbar::scan
