#pragma once
// The finder centres one search met, from every finder call on its matrices,
// and the triples among them whose shape can be a symbol's, most square-like
// first. The finder reports three centres of the few it keeps; where those
// three are no symbol (two symbols' patterns, or a pattern-like blob of data
// with two true ones), the others are met by later calls and paired here
// with every centre not yet part of a symbol.
#include <array>
#include <cstdint>
#include <vector>

#include "scan/qr/qr_geometry.h"

namespace kelbar::scan {

class FinderPool {
 public:
  using Triple = std::array<int32_t, 3>;

  void clear();
  // The index of the centre within a module of this one, -1 when none.
  int32_t find(const FinderCentre& centre) const;
  // Adds a centre (none within a module of it there): its index.
  int32_t add(const FinderCentre& centre);
  int32_t size() const { return static_cast<int32_t>(centres_.size()); }
  const FinderCentre& operator[](int32_t i) const { return centres_[i]; }
  // Used by a symbol, or no finder pattern: paired no more.
  void markUsed(int32_t i) { used_[i] = true; }
  bool used(int32_t i) const { return used_[i]; }

  // The triples of unused centres, one of them at least added since the last
  // call, whose shape can be a symbol's at some corner, the most square-like
  // first; at most `most`.
  void freshTriples(const QrShapeLimits& limits, int32_t most, std::vector<Triple>& triples);

 private:
  std::vector<FinderCentre> centres_;
  std::vector<bool> used_;
  int32_t offered_ = 0;  // centres already offered in triples
};

}  // namespace kelbar::scan
