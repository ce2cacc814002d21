#pragma once
// A finder pattern measured on the luminance along the lines of the triangle
// its three centres make. Whatever the angle of view, each such line is the
// picture of a line of the symbol through two centres, and any line through a
// pattern's centre crosses its rings as dark, light, dark core, light, dark,
// with the light separator outside: measured along two of them, a pattern gives
// the symbol's module in both directions there, so the local axes of the
// symbol at each corner follow, perspective included.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace kelbar::scan {

// The luminance as a symbol of dark modules shows it: light modules on a dark
// ground are read inverted.
struct Shade {
  const uint8_t* luminance = nullptr;
  int32_t width = 0, height = 0;
  bool inverted = false;
  // At (x, y) in the finder's coordinates, where pixel k covers [k, k + 1).
  float at(float x, float y) const;
};

struct Vector2 {
  float x = 0, y = 0;
};

// The pattern along one line through its centre.
struct LineFit {
  float unit = 0;      // pixels from the centre to a ring distance of one along the line
  float offset = 0;    // pixels from the given centre to the pattern's middle along the line
  float share = 0;     // samples on the side of the middle grey that their ring wants
  float contrast = 0;  // light rings' mean over the dark rings'
  // The contrast over the spread of the samples about their rings' means: a
  // pattern's rings are far apart, texture's pick of samples hardly.
  float separation = 0;
};

// Fits the nine rings across (separator, ring, light ring, core, and back) on
// the line from (x, y) along the unit direction `dir`, the unit searched from
// `least` to `most` times `unitGuess`.
LineFit fitAlongLine(const Shade& shade, float x, float y, Vector2 dir, float unitGuess,
                     float least = 0.6f, float most = 1.5f);

// The fits already made on one luminance frame, by their line: a search holds
// the same centres against it along the same lines, triple after triple and
// view after view, and a fit is most of a check's cost.
class LineFitMemo {
 public:
  // For another frame, or the same one changed.
  void clear() { fits_.clear(); }
  // fitAlongLine, made once for each line, guess and range.
  LineFit fit(const Shade& shade, float x, float y, Vector2 dir, float unitGuess, float least,
              float most);

 private:
  struct Line {
    float values[7];
    bool inverted;
    bool operator==(const Line& other) const;
  };
  struct LineHash {
    size_t operator()(const Line& line) const;
  };
  std::unordered_map<Line, LineFit, LineHash> fits_;
};

// One corner's local axes: the picture of one module along the symbol's rows
// (across) and down its columns, and the pattern's middle.
struct CornerFrame {
  float x = 0, y = 0;
  Vector2 across, down;
};

// The share of the 9 x 9 modules around the corner (pattern and separator)
// that show the shade they should, against the middle grey of their two kinds;
// 0 when the dark ones are not darker.
float finderShare(const Shade& shade, const CornerFrame& frame);

}  // namespace kelbar::scan
