#include "scan/qr/qr_search.h"

#include <algorithm>
#include <cmath>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "qrcode/finder_pattern_finder.h"
#include "scan/frame/frame_filters.h"
#include "scan/qr/qr_check.h"
#include "scan/qr/qr_view.h"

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
// One pass's QR search, over all its views, scans and covers at most this many
// times the frame's pixels: a frame of texture or blur offers pattern-like blobs
// in view after view. The most a search has spent before finding a symbol is
// under 26 times.
constexpr float kBudgetPerPixel = 32;
// Fresh triples of the pool judged after one call.
constexpr int32_t kTriplesPerCall = 8;
// The frame shrunk, where its shrunk sides are at least this long.
constexpr int32_t kLeastShrunkSide = 100;
// Rows looked at for the runs of a finder pattern: every sixth, as the banded
// scan does, so that the core of two-pixel modules is met.
constexpr int32_t kRunRowStep = 6;

// How many of one triple's centres lie within two modules of the other's.
int32_t samePatterns(const QrGeometry& a, const QrGeometry& b) {
  int32_t n = 0;
  for (const FinderCentre* p : {&a.topLeft, &a.topRight, &a.bottomLeft}) {
    for (const FinderCentre* q : {&b.topLeft, &b.topRight, &b.bottomLeft})
      n += std::hypot(p->x - q->x, p->y - q->y) < 2 * std::max(p->moduleSize, q->moduleSize);
  }
  return n;
}

// The pixels a triple's symbol covers: the square on its longest side.
float coveredPixels(const FinderCentre c[3]) {
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    const FinderCentre& a = c[i];
    const FinderCentre& b = c[(i + 1) % 3];
    side = std::max(side, std::hypot(a.x - b.x, a.y - b.y));
  }
  return side * side;
}

}  // namespace

bool QrSearch::spend(float pixels) {
  if (spent()) return false;
  spent_ += pixels;
  return true;
}

QrGeometry QrSearch::judge(const QrPass& plane, const FinderCentre centres[3], bool inverted) {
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
          checkQrModules(plane.luminance, plane.width, plane.height, g, inverted, &fits_);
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

bool QrSearch::pair(const QrPass& plane, const QrView& v, const int32_t pick[3], FrameScan& out) {
  // Centres seen on one row only are paired too when their modules must show.
  QrShapeLimits limits = options_.qrLimits;
  if (options_.qrCheck) limits.unconfirmedCentres = kFinderResultCentres;
  pool_.freshTriples(limits, kTriplesPerCall, triples_);
  bool pickJudged = false;
  for (const FinderPool::Triple& t : triples_) {
    if (pool_.used(t[0]) || pool_.used(t[1]) || pool_.used(t[2])) continue;
    if (judged_ >= kMaxJudged && options_.qrCheck) break;
    const FinderCentre centres[3] = {pool_[t[0]], pool_[t[1]], pool_[t[2]]};
    if (options_.qrCheck && !spend(coveredPixels(centres))) break;
    ++judged_;
    const QrGeometry g = judge(plane, centres, v.inverted);
    const bool isPick = std::is_permutation(t.begin(), t.end(), pick);
    pickJudged = pickJudged || isPick;
    if (!g.plausible && options_.qrCheck) {
      if (isPick) out.rejectedQr.push_back(g);
      continue;
    }
    for (int32_t i : t) pool_.markUsed(i);
    masked_.maskSymbol(g);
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

bool QrSearch::scanRows(const QrPass& plane, const QrView& v, int32_t top, int32_t rows, bool dense,
                        FrameScan& out) {
  float found[kFinderResultFloats];
  // Light modules on a dark ground are rare, and print inverted offers blobs
  // aplenty: the inverted matrix, like a frame of texture, gets one call a stretch.
  int32_t calls = plane.textured || v.inverted ? kCallsPerSparseStretch : kCallsPerStretch;
  const float covered = static_cast<float>(v.width) * static_cast<float>(rows) *
                        static_cast<float>(v.across * v.down);
  for (int32_t call = 0; call < calls && finderCalls_ > 0 && spend(covered); ++call) {
    --finderCalls_;
    // The finder reports three centres or none: where fewer are left to meet,
    // two centres met before but not paired go back into the matrix with them.
    int32_t anchors[2] = {-1, -1};
    bool met = findFinderPatterns(v.width, rows, masked_.row(top), dense, found);
    if (!met && finderCalls_ > 0 && anchorsFor(v, top, rows, anchors) && spend(covered)) {
      --finderCalls_;
      for (int32_t a : anchors) masked_.maskCentre(pool_[a], true);
      met = findFinderPatterns(v.width, rows, masked_.row(top), dense, found);
      for (int32_t a : anchors) masked_.maskCentre(pool_[a], false);
    }
    if (!met) return false;
    int32_t pick[3];
    bool fresh = false;
    for (int32_t k = 0; k < kFinderResultCentres; ++k) {
      const FinderCentre c = v.toFrame(found + kFinderCentreFloats * k, top);
      masked_.maskCentre(c, false);
      pick[k] = pool_.find(c);
      if (pick[k] >= 0) continue;
      pick[k] = pool_.add(c);
      // A centre whose pattern does not show on the luminance pairs with none;
      // one in a cell of bars that shows along its row and column only (slanted
      // bars) is no pattern either, but lets the calls go on to meet what lies
      // beyond it.
      const bool amongBars =
          inBarCell(plane.map, static_cast<int32_t>(c.x), static_cast<int32_t>(c.y));
      const PatternShown shown =
          options_.qrCheck ? showsFinderPattern(plane.luminance, plane.width, plane.height, c,
                                                v.inverted, amongBars, &fits_)
                           : PatternShown::kEveryLine;
      if (shown != PatternShown::kEveryLine) pool_.markUsed(pick[k]);
      fresh = fresh || shown != PatternShown::kNone;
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

bool QrSearch::anchorsFor(const QrView& v, int32_t top, int32_t rows, int32_t anchors[2]) const {
  int32_t n = 0;
  for (int32_t i = 0; i < pool_.size() && n < 2; ++i) {
    if (pool_.used(i)) continue;
    const float y = v.toView(pool_[i]).y;
    if (y >= static_cast<float>(top) && y < static_cast<float>(top + rows)) anchors[n++] = i;
  }
  return n == 2;
}

bool QrSearch::search(const QrPass& plane, const QrView& v, const Rows& bands, Whole whole,
                      FrameScan& out) {
  pool_.clear();
  finderCalls_ = kMaxFinderCalls;
  judged_ = 0;
  masked_.reset(v);
  // The symbols this pass found already; those of earlier passes are met
  // again and known, so that a pass finds the same whatever the ones before
  // it found.
  for (size_t k = passFirst_; k < out.qrSymbols.size(); ++k)
    masked_.maskSymbol(out.qrSymbols[k].geometry);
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
    QrView strip{matrix_.data(), width, h, w};
    strip.left = 32 * first;
    if (search(plane, strip, smallRows_, Whole::kSparse, out)) return true;
  }
  return false;
}

void QrSearch::locate(const QrPass& plane, FrameScan& out) {
  const int32_t w = plane.width;
  const int32_t h = plane.height;
  passFirst_ = out.qrSymbols.size();
  fits_.clear();
  spent_ = 0;
  budget_ = kBudgetPerPixel * static_cast<float>(w) * static_cast<float>(h);
  const size_t foundBefore = passFirst_;
  const size_t rejectedBefore = out.rejectedQr.size();
  findRows(plane, kQrCellDensity, rows_);
  findRows(plane, kSmallQrCellDensity, smallRows_);
  if (!plane.closer) {
    rows_.clear();
    smallRows_.clear();
  }
  const QrView frame{plane.matrix, w, h, w};
  if (search(plane, frame, smallRows_, Whole::kSparse, out)) return;
  // Several symbols side by side: the finder may jump past all but the first.
  if (out.qrSymbols.size() > foundBefore && !spent() && searchStrips(plane, out)) return;
  // The other views show what the frame shows: where no row of it holds the
  // runs of a finder pattern, none of them holds a pattern the finder confirms.
  if (spent()) return;
  const FinderRuns runs = findFinderRuns(plane.matrix, w, h, kRunRowStep, plane.map);
  // Modules of many pixels: the block binarizer's window hollows out their
  // finder patterns' cores and notches their edges; at half the size they are
  // what it expects. Seen from a steep angle, a pattern is wider than tall (or
  // taller than wide) by more than the finder allows; at half the width (or
  // height) it is square enough.
  const struct {
    int32_t across, down;
    bool wanted;
  } shrinks[3] = {{2, 2, runs.large}, {2, 1, runs.wide}, {1, 2, runs.tall}};
  for (const auto& [across, down, wanted] : shrinks) {
    const int32_t sw = w / across, sh = h / down;
    if (out.qrSymbols.size() != foundBefore || !plane.closer || spent()) break;
    if (!wanted || std::min(sw, sh) < kLeastShrunkSide) continue;
    shrinkFrame(plane.luminance, w, h, across, down, copy_);
    scratch_.resize(std::max<size_t>(1, static_cast<size_t>(sw >> 3) * (sh >> 3)));
    matrix_.resize(static_cast<size_t>(matrixRowWords(sw)) * sh);
    binarizeEntireImage(sw, sh, copy_.data(), scratch_.data(), matrix_.data());
    QrView shrunk{matrix_.data(), sw, sh, w};
    shrunk.across = across;
    shrunk.down = down;
    if (search(plane, shrunk, {}, Whole::kSparse, out)) return;
  }
  // The finder keeps few candidates and picks three of them: when its picks
  // were no symbol, the columns of the frame (the rows of the turned frame) meet others.
  if (out.qrSymbols.size() == foundBefore && out.rejectedQr.size() > rejectedBefore && runs.any &&
      !plane.textured && !spent()) {
    copy_.resize(static_cast<size_t>(w) * h);
    // The whole frame, from its top-right sample: frame columns become rows.
    copyRotated(plane.luminance, copy_.data(), w - 1, w, h, w);
    scratch_.resize(std::max<size_t>(1, static_cast<size_t>(h >> 3) * (w >> 3)));
    matrix_.resize(static_cast<size_t>(matrixRowWords(h)) * w);
    binarizeEntireImage(h, w, copy_.data(), scratch_.data(), matrix_.data());
    QrView turned{matrix_.data(), h, w, w};
    turned.turned = true;
    // The turned frame's rows are the frame's columns: all of them.
    if (search(plane, turned, {{0, w}}, Whole::kSparse, out)) return;
  }
  if (options_.inverted && runs.any && !spent()) {
    // Light modules on a dark ground: the finder looks at the matrix inverted,
    // over the rows where a symbol may lie only.
    const size_t size = static_cast<size_t>(matrixRowWords(w)) * h;
    matrix_.resize(size);
    for (size_t i = 0; i < size; ++i) matrix_[i] = ~plane.matrix[i];
    QrView inverted{matrix_.data(), w, h, w};
    inverted.inverted = true;
    if (search(plane, inverted, rows_, Whole::kNone, out)) return;
  }
  // Every third row, after all the rest: what it adds comes on top.
  if (options_.denseQr && !spent()) search(plane, frame, {}, Whole::kDense, out);
}

}  // namespace kelbar::scan
