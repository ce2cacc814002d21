#pragma once
// What frames show besides symbols: noise, photo-like textures, printed text and
// fine print, stripes, printed tables and bar-like marks that are no symbol. They
// are the whole of the frames without a symbol and the background of others.
#include <cstdint>
#include <random>

#include "tools/picture/grey_image.h"

namespace kelbar::tools {

enum class Clutter {
  kNoise,    // level: Gaussian sigma in grey levels, around a random mean
  kBlobs,    // photo-like texture; level: the size of its largest features in pixels
  kText,     // printed text of random glyphs; level: glyph height in pixels
  kStripes,  // gratings, square or sine, alone or crossed; level: period in pixels
  kTable,    // a printed table of numbers and words; level: row height in pixels
  kBars,     // clusters of parallel bars, ruler ticks and fences; level: narrowest bar in pixels
};

GreyImage renderClutter(int32_t width, int32_t height, Clutter kind, float level,
                        std::mt19937& random);

}  // namespace kelbar::tools
