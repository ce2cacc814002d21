#pragma once
// One copy of the frame as a pass scans it: its luminance, block-binarized by
// the library's binarizer, and the bar map of that binarized copy.
#include <cstdint>
#include <vector>

#include "scan/frame/bar_map.h"
#include "scan/scanner.h"

namespace kelbar::scan {

class PassFrame {
 public:
  const uint8_t* luminance = nullptr;  // width x height, rows without gaps
  int32_t width = 0, height = 0;
  PassKind pass;

  // Takes the pass's luminance and binarizes it; the bar map is not built yet.
  void start(const uint8_t* pixels, int32_t frameWidth, int32_t frameHeight, PassKind kind);

  const int32_t* matrix() const { return matrix_.data(); }
  int32_t* matrix() { return matrix_.data(); }

  // The bar map of this pass's matrix, once built; until then the last one built.
  void buildMap();
  bool mapBuilt() const { return mapBuilt_; }
  const BarMap& map() const { return map_; }
  BarMap& map() { return map_; }

  // The binarized copy as bytes: 0 black, 255 white.
  std::vector<uint8_t> view() const;

 private:
  std::vector<uint8_t> blockScratch_;
  std::vector<int32_t> matrix_;
  BarMap map_;
  bool mapBuilt_ = false;
};

}  // namespace kelbar::scan
