/*
 * Builds the test images, bit matrices and pixel rows in memory, with makeInputs as the single
 * function visible outside. Each drawing helper that needs chance seeds its own Lcg, so a change
 * to one item leaves the bytes of the others alone. Within a helper the order and number of draws
 * decide the result: adding, dropping or moving one shifts what follows it, and with it the
 * digests computed over the inputs.
 */
#include "golden_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "upc_ean_row_generator.h"

namespace kelbar::golden {
namespace {

// Square rings of a finder pattern (1 : 1 : 3 : 1 : 1 modules) at (left, top).
template <typename Paint>
void drawFinder(int32_t left, int32_t top, int32_t module, Paint paint) {
  for (int32_t y = 0; y < 7 * module; ++y) {
    for (int32_t x = 0; x < 7 * module; ++x) {
      const int32_t mx = x / module, my = y / module;
      // The ring is the distance in modules from the centre module (3, 3), the larger of the two
      // axes. Along the middle row it runs 3, 2, 1, 0, 1, 2, 3, and with ring 2 white that gives 1
      // black, 1 white, 3 black, 1 white, 1 black.
      const int32_t ring = std::max(std::abs(mx - 3), std::abs(my - 3));
      paint(left + x, top + y, ring != 2);
    }
  }
}

// Paints into an ink map first, where a later stroke overwrites an earlier one, and turns ink into
// grey levels in a last pass. Black ink becomes low, white ink high, and bare background a
// diagonal ramp between them.
LuminanceFrame cameraFrame(int32_t width, int32_t height, int32_t low, int32_t high, uint32_t seed,
                           int32_t module) {
  LuminanceFrame f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  Lcg lcg(seed);
  std::vector<int8_t> ink(f.pixels.size(), -1);  // -1 background, 0 white, 1 black
  auto paint = [&](int32_t x, int32_t y, bool black) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      ink[static_cast<size_t>(y) * width + x] = black;
  };
  // A QR-like symbol of 25 modules: three finder patterns and random modules.
  const int32_t side = 25 * module, left = width / 8, top = height / 10;
  for (int32_t my = 0; my < 25; ++my) {
    for (int32_t mx = 0; mx < 25; ++mx) {
      const bool black = lcg.below(2) != 0;
      for (int32_t y = 0; y < module; ++y) {
        for (int32_t x = 0; x < module; ++x)
          paint(left + mx * module + x, top + my * module + y, black);
      }
    }
  }
  drawFinder(left, top, module, paint);
  drawFinder(left + side - 7 * module, top, module, paint);
  drawFinder(left, top + side - 7 * module, module, paint);
  // Bars of an EAN-13 symbol across the lower part of the frame.
  const std::vector<uint8_t> bars = drawUpcEanRow(UpcEanSymbology::kEan13, "590123412345",
                                                  {std::max(1, module / 2), 6, 6, false});
  for (int32_t y = top + side + 2; y < height - 2; ++y) {
    for (int32_t x = 0; x < width && x < static_cast<int32_t>(bars.size()); ++x)
      paint(x, y, bars[x] != 0);
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      // The ramp stops short of high, as x + y is at most width + height - 2: the last pixel of a
      // 160 x 120 frame with 40 and 210 gets 40 + 170 * 278 / 280 = 208.
      const int32_t shade = low + (high - low) * (x + y) / (width + height);
      int32_t v = ink[i] < 0 ? shade : (ink[i] ? low : high);
      v += lcg.below(25) - 12;
      f.pixels[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
  return f;
}

LuminanceFrame noiseFrame(int32_t width, int32_t height, int32_t low, int32_t high, uint32_t seed) {
  LuminanceFrame f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  Lcg lcg(seed);
  for (uint8_t& p : f.pixels) p = static_cast<uint8_t>(low + lcg.below(high - low + 1));
  return f;
}

PackedMatrix finderMatrix(int32_t width, int32_t height, const std::vector<int32_t>& finders,
                          int32_t speckle, uint32_t seed) {
  const int32_t rowWords = (width + 31) / 32;
  PackedMatrix m{width, height, std::vector<int32_t>(static_cast<size_t>(rowWords) * height, 0)};
  auto paint = [&](int32_t x, int32_t y, bool black) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& w = reinterpret_cast<uint32_t&>(m.words[static_cast<size_t>(y) * rowWords + x / 32]);
    // Bits fill a word from the lowest up: in a matrix 33 wide, pixel (32, 1) is bit 0 of word 1 *
    // 2 + 1 = 3.
    const uint32_t bit = 1u << (x % 32);
    w = black ? (w | bit) : (w & ~bit);
  };
  Lcg lcg(seed);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Speckle is a percentage and goes in before the finders, whose white modules then wipe out
      // what fell on them.
      if (lcg.below(100) < speckle) paint(x, y, true);
    }
  }
  // Triples of left, top, module.
  for (size_t k = 0; k + 2 < finders.size(); k += 3)
    drawFinder(finders[k], finders[k + 1], finders[k + 2], paint);
  return m;
}

std::vector<uint8_t> withNoise(std::vector<uint8_t> row, int32_t flips, uint32_t seed) {
  Lcg lcg(seed);
  // A position may be drawn twice and flip back, so flips is an upper limit on changed pixels. The
  // check for an empty row keeps below() from dividing by zero.
  for (int32_t k = 0; k < flips && !row.empty(); ++k) {
    const int32_t i = lcg.below(static_cast<int32_t>(row.size()));
    row[i] = row[i] ? 0 : 1;
  }
  return row;
}

std::vector<uint8_t> randomRow(int32_t length, int32_t meanRun, uint32_t seed) {
  Lcg lcg(seed);
  std::vector<uint8_t> row;
  uint8_t colour = 0;
  while (static_cast<int32_t>(row.size()) < length) {
    // Runs are 1 .. 2 * meanRun pixels, so 1 .. 6 for a mean of 3; the inner loop cuts the last
    // one at length.
    const int32_t run = 1 + lcg.below(2 * meanRun);
    for (int32_t k = 0; k < run && static_cast<int32_t>(row.size()) < length; ++k)
      row.push_back(colour);
    colour ^= 1;
  }
  return row;
}

}  // namespace

Inputs makeInputs() {
  Inputs in;
  in.frames.push_back(cameraFrame(160, 120, 40, 210, 1, 4));
  in.frames.push_back(cameraFrame(101, 77, 90, 140, 2, 2));  // low contrast, odd sizes
  in.frames.push_back(noiseFrame(67, 45, 100, 124, 3));
  in.frames.push_back(noiseFrame(40, 48, 0, 255, 4));
  in.frames.push_back(noiseFrame(7, 5, 0, 255, 5));  // smaller than one block

  in.matrices.push_back(finderMatrix(100, 100, {10, 10, 3, 70, 10, 3, 10, 70, 3}, 0, 6));
  in.matrices.push_back(finderMatrix(64, 57, {2, 3, 2, 40, 2, 2, 3, 36, 2, 30, 30, 1}, 3, 7));
  in.matrices.push_back(
      finderMatrix(200, 150, {20, 12, 5, 140, 15, 5, 22, 90, 5, 100, 100, 2}, 1, 8));
  in.matrices.push_back(finderMatrix(45, 33, {}, 50, 9));
  in.matrices.push_back(finderMatrix(33, 1, {}, 30, 10));

  UpcEanRowLayout wide{3, 40, 40, false};
  UpcEanRowLayout mirrored{2, 25, 35, true};
  in.rows.push_back(drawUpcEanRow(UpcEanSymbology::kEan13, "590123412345"));
  in.rows.push_back(drawUpcEanRow(UpcEanSymbology::kEan13, "400638133393", mirrored));
  in.rows.push_back(drawUpcEanRow(UpcEanSymbology::kUpcA, "03600029145", wide));
  in.rows.push_back(drawUpcEanRow(UpcEanSymbology::kEan8, "9638507"));
  in.rows.push_back(drawUpcEanRow(UpcEanSymbology::kUpcE, "0123456", mirrored));
  in.rows.push_back(withNoise(drawUpcEanRow(UpcEanSymbology::kEan13, "978020137962", wide), 6, 11));
  in.rows.push_back(randomRow(300, 3, 12));
  in.rows.push_back(randomRow(97, 8, 13));
  // Edge cases for the row workers: no black pixel at all, a single black pixel, and no pixels.
  in.rows.push_back(std::vector<uint8_t>(50, 0));
  in.rows.push_back(std::vector<uint8_t>(1, 1));
  in.rows.push_back({});
  return in;
}

}  // namespace kelbar::golden
