/*
 * Keeps centres and their used flags in two vectors that share an index, and turns them into
 * ranked triples. Nested loops pick unused centres, squareness scores each pick with the shape
 * checks of qr_geometry, and the scores are sorted and cut. Adding does not look for duplicates,
 * so find has to come first.
 */
#include "scan/qr/qr_pool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelbar::scan {
namespace {

// How far three centres are from the corners of a square seen square-on, at
// the best of their corners whose shape can be a symbol's; infinite when none.
float squareness(const FinderCentre c[3], const QrShapeLimits& limits) {
  float best = INFINITY;
  if (rejectionAtEveryCorner(c, limits) != nullptr) return best;
  for (int corner = 0; corner < 3; ++corner) {
    if (!mayBeQrSymbol(c, limits, corner)) continue;
    const FinderCentre& o = c[corner];
    const FinderCentre& a = c[(corner + 1) % 3];
    const FinderCentre& b = c[(corner + 2) % 3];
    const float ax = a.x - o.x, ay = a.y - o.y, bx = b.x - o.x, by = b.y - o.y;
    const float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Neither length is zero here, as mayBeQrSymbol turns down centres closer than 4.5 modules.
    // Sides of 100 and 80 at a right angle score 0.2 + 0, a perfect corner 0.
    const float mismatch = std::fabs(la - lb) / std::max(la, lb);
    const float cosine = std::fabs((ax * bx + ay * by) / (la * lb));
    best = std::min(best, mismatch + cosine);
  }
  return best;
}

}  // namespace

void FinderPool::clear() {
  centres_.clear();
  used_.clear();
  offered_ = 0;
}

int32_t FinderPool::find(const FinderCentre& centre) const {
  for (int32_t i = 0; i < size(); ++i) {
    const FinderCentre& c = centres_[i];
    if (std::hypot(c.x - centre.x, c.y - centre.y) < std::max(c.moduleSize, centre.moduleSize))
      return i;
  }
  return -1;
}

int32_t FinderPool::add(const FinderCentre& centre) {
  centres_.push_back(centre);
  used_.push_back(false);
  return size() - 1;
}

void FinderPool::freshTriples(const QrShapeLimits& limits, int32_t most,
                              std::vector<Triple>& triples) {
  std::vector<std::pair<float, Triple>> scored;
  const int32_t n = size();
  // k is the highest index of its triple, so starting at offered_ skips triples of old centres
  // alone: with 3 offered and 5 held, k takes 3 and 4.
  for (int32_t k = std::max(2, offered_); k < n; ++k) {
    if (used_[k]) continue;
    for (int32_t j = 1; j < k; ++j) {
      if (used_[j]) continue;
      for (int32_t i = 0; i < j; ++i) {
        if (used_[i]) continue;
        const FinderCentre c[3] = {centres_[i], centres_[j], centres_[k]};
        const float s = squareness(c, limits);
        if (s < INFINITY) scored.push_back({s, {i, j, k}});
      }
    }
  }
  // Triples cut off by `most` count as offered too, and later calls do not bring them back.
  offered_ = n;
  std::sort(scored.begin(), scored.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  triples.clear();
  for (size_t t = 0; t < scored.size() && static_cast<int32_t>(t) < most; ++t)
    triples.push_back(scored[t].second);
}

}  // namespace kelbar::scan
