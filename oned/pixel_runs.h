#pragma once
// The run reader that defines the row decoder: a BitRow (0 white, anything
// else black) read pixel by pixel.
//
// Every run reader answers two questions about a pixel x of its row:
//   black(x)        whether pixel x is black;
//   runEnd(x, end)  the first position p, x < p <= end, whose colour differs
//                   from pixel x, or end; x < end, and nothing at or beyond
//                   end is read;
//   walk(x, end)    a walk along the runs from x: its end() is runEnd (x,
//                   end), and next(), while end() < end, moves it to the run
//                   that begins there.
// The decoding steps of oned/row_decoding.h are written once over them.
#include <cstdint>

namespace kelbar {

// The walk of a reader whose runEnd keeps no state.
template <typename Reader>
class EndWalk {
 public:
  EndWalk(const Reader& reader, int32_t x, int32_t limit)
      : reader_(reader), limit_(limit), end_(reader.runEnd(x, limit)) {}
  int32_t end() const { return end_; }
  void next() { end_ = reader_.runEnd(end_, limit_); }

 private:
  Reader reader_;
  int32_t limit_;
  int32_t end_;
};

struct PixelRuns {
  const uint8_t* row;

  bool black(int32_t x) const { return row[x] != 0; }

  int32_t runEnd(int32_t x, int32_t end) const {
    const bool colour = row[x] != 0;
    int32_t p = x + 1;
    while (p < end && (row[p] != 0) == colour) ++p;
    return p;
  }

  EndWalk<PixelRuns> walk(int32_t x, int32_t end) const { return {*this, x, end}; }
};

}  // namespace kelbar
