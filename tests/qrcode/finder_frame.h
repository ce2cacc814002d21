#pragma once
// A PackedBitMatrix to draw finder patterns into, white everywhere else.
#include <array>
#include <cstdint>
#include <vector>

#include "common/bit_matrix.h"

namespace kelbar {
namespace fixture {

// Five run lengths: outer black, white, centre, white, outer black.
using Runs = std::array<int32_t, 5>;

inline Runs moduleRuns(int32_t module) { return {module, module, 3 * module, module, module}; }

class FinderFrame {
 public:
  FinderFrame(int32_t width, int32_t height)
      : width_(width),
        height_(height),
        rowWords_(matrixRowWords(width)),
        words_(static_cast<size_t>(height) * rowWords_, 0) {}

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const int32_t* bits() const { return words_.data(); }

  void set(int32_t x, int32_t y, bool black) {
    uint32_t& word =
        reinterpret_cast<uint32_t&>(words_[static_cast<size_t>(y) * rowWords_ + x / 32]);
    const uint32_t mask = 1u << (x % 32);
    word = black ? (word | mask) : (word & ~mask);
  }

  void fill(int32_t left, int32_t top, int32_t w, int32_t h, bool black) {
    for (int32_t y = top; y < top + h; ++y) {
      for (int32_t x = left; x < left + w; ++x) set(x, y, black);
    }
  }

  // A pattern with its top-left corner at (left, top) whose runs are `across`
  // along a row and `down` along a column through the centre.
  void drawPattern(int32_t left, int32_t top, const Runs& across, const Runs& down) {
    const int32_t w = across[0] + across[1] + across[2] + across[3] + across[4];
    const int32_t h = down[0] + down[1] + down[2] + down[3] + down[4];
    fill(left, top, w, h, true);
    fill(left + across[0], top + down[0], w - across[0] - across[4], h - down[0] - down[4], false);
    fill(left + across[0] + across[1], top + down[0] + down[1], across[2], down[2], true);
  }

  // A perfect pattern: ring, white ring and core of 1, 1 and 3 modules.
  void drawFinder(int32_t module, int32_t left, int32_t top) {
    drawPattern(left, top, moduleRuns(module), moduleRuns(module));
  }

 private:
  int32_t width_;
  int32_t height_;
  int32_t rowWords_;
  std::vector<int32_t> words_;
};

}  // namespace fixture
}  // namespace kelbar
