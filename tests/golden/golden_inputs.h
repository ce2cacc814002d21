#pragma once
// A fixed set of frames, packed matrices and rows, drawn from a seeded generator
// without any of the library's code, so the same bytes arise on every machine:
// camera-like frames with finder patterns and bars, matrices with finder
// patterns and speckle, rows with UPC/EAN symbols, noise and edge lengths.
#include <cstdint>
#include <vector>

namespace kelbar::golden {

struct LuminanceFrame {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> pixels;  // width * height bytes, row after row
};

struct PackedMatrix {
  int32_t width;
  int32_t height;
  std::vector<int32_t> words;  // matrixRowWords(width) * height words
};

struct Inputs {
  std::vector<LuminanceFrame> frames;
  std::vector<PackedMatrix> matrices;
  std::vector<std::vector<uint8_t>> rows;  // BitRows: 0 white, 1 black
};

Inputs makeInputs();

// A small linear congruential generator: the same sequence on every ABI.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // Uniform enough in [0, n) for drawing test data.
  int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

}  // namespace kelbar::golden
