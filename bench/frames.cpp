/*
 * Builds synthetic grey frames and their binarized form. makeFrame seeds one generator from the
 * frame size, scales a module pattern up into a mask of one byte per pixel (1 = ink), and
 * photograph turns the mask into luminance. Random texture skips both steps, and blank paper is a
 * mask left at zero. The symbol and noise steps share the generator by reference, so an added or
 * moved draw shifts every later value.
 */
#include "frames.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"

namespace kelbar {
namespace bench {

namespace {

// The EAN-13 module pattern (95 modules, 1 = bar) of a fixed number.
std::vector<uint8_t> ean13Modules() {
  static const char* const kDigits = "5901234123457";
  // Bars of the L, G and R codes, 7 modules each, most significant module first.
  static const uint8_t kLeftOdd[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
  static const uint8_t kLeftEven[10] = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
  // Parity of digits 2-7 by the first digit, 1 = even (G) code.
  static const uint8_t kParity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
  std::vector<uint8_t> modules;
  // Appends the low count bits, highest first: 0x0D over 7 modules gives 0001101.
  auto put = [&modules](uint32_t bits, int32_t count) {
    for (int32_t m = count - 1; m >= 0; --m) modules.push_back((bits >> m) & 1);
  };
  // The first digit gets no bars of its own and only picks the parity row: 5 picks 0x19 = 011001,
  // so digits 2-7 use L, G, G, L, L, G.
  const int32_t first = kDigits[0] - '0';
  put(0x5, 3);
  for (int32_t d = 1; d <= 6; ++d) {
    const int32_t digit = kDigits[d] - '0';
    const bool even = (kParity[first] >> (6 - d)) & 1;
    put(even ? kLeftEven[digit] : kLeftOdd[digit], 7);
  }
  put(0x0A, 5);
  // An R code is the L code with bars and spaces swapped: digit 1 is 0x19 on the left and 0x66
  // here.
  for (int32_t d = 7; d <= 12; ++d) put(~kLeftOdd[kDigits[d] - '0'] & 0x7F, 7);
  put(0x5, 3);
  return modules;
}

// A 29 x 29 module grid shaped like a version-3 QR symbol: three finder
// patterns with their separators, the timing lines, and random data modules.
std::vector<uint8_t> qrModules(std::mt19937& random) {
  constexpr int32_t kSide = 29;
  std::vector<uint8_t> modules(kSide * kSide);
  for (uint8_t& m : modules) m = random() & 1;
  // Must run before the finder patterns, which overwrite the parts of these lines they overlap.
  for (int32_t i = 0; i < kSide; ++i) {
    modules[6 * kSide + i] = modules[i * kSide + 6] = (i + 1) & 1;
  }
  const int32_t corners[3][2] = {{0, 0}, {kSide - 7, 0}, {0, kSide - 7}};
  for (const auto& corner : corners) {
    for (int32_t y = -1; y <= 7; ++y) {
      for (int32_t x = -1; x <= 7; ++x) {
        const int32_t mx = corner[0] + x;
        const int32_t my = corner[1] + y;
        // The separator lies one module outside the 7 x 7 finder, so on the outer sides it falls
        // off the grid.
        if (mx < 0 || my < 0 || mx >= kSide || my >= kSide) continue;
        // Square rings around the finder's centre: 4 is the separator and 2 the light ring; 0, 1
        // and 3 are dark.
        const int32_t ring = std::max(std::abs(x - 3), std::abs(y - 3));
        modules[my * kSide + mx] = ring == 4 || ring == 2 ? 0 : 1;
      }
    }
  }
  return modules;
}

// Ink on paper under a light that falls off towards one corner, blurred by a
// 3 x 3 box and with noise of +-8.
Frame photograph(FrameSize size, const std::vector<uint8_t>& ink, std::mt19937& random) {
  Frame frame{size.width, size.height, {}};
  const size_t pixels = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
  std::vector<int32_t> lit(pixels);
  for (int32_t y = 0; y < size.height; ++y) {
    for (int32_t x = 0; x < size.width; ++x) {
      // At 1280 x 720 paper goes from 230 at the top left to 111 at the bottom right, and ink from
      // 46 to 22.
      const int32_t light = 150 + 80 * (size.width - x) / size.width - 40 * y / size.height;
      const size_t p = static_cast<size_t>(y) * size.width + x;
      lit[p] = ink[p] ? light / 5 : light;
    }
  }
  frame.pixels.resize(pixels);
  for (int32_t y = 0; y < size.height; ++y) {
    for (int32_t x = 0; x < size.width; ++x) {
      int32_t sum = 0;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          // Border pixels repeat past the edge, so nine values are summed everywhere and the
          // division by 9 holds.
          const int32_t sx = std::clamp(x + dx, 0, size.width - 1);
          const int32_t sy = std::clamp(y + dy, 0, size.height - 1);
          sum += lit[static_cast<size_t>(sy) * size.width + sx];
        }
      }
      // The cast comes before the subtraction because the generator's values are unsigned and a
      // remainder below 8 would wrap.
      const int32_t noise = static_cast<int32_t>(random() % 17) - 8;
      frame.pixels[static_cast<size_t>(y) * size.width + x] =
          static_cast<uint8_t>(std::clamp(sum / 9 + noise, 0, 255));
    }
  }
  return frame;
}

}  // namespace

const char* contentName(FrameContent content) {
  switch (content) {
    case FrameContent::kBarcode: return "barcode";
    case FrameContent::kQr: return "qr";
    case FrameContent::kRandom: return "random";
    case FrameContent::kBlank: return "blank";
  }
  return "?";
}

std::string sizeName(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

Frame makeFrame(FrameContent content, FrameSize size) {
  // The standard fixes the raw output of mt19937 but not that of its distributions, so drawing
  // directly keeps frames equal across library implementations.
  std::mt19937 random(static_cast<uint32_t>(size.width * 7919 + size.height));
  const size_t pixels = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
  if (content == FrameContent::kRandom) {
    Frame frame{size.width, size.height, std::vector<uint8_t>(pixels)};
    for (uint8_t& pixel : frame.pixels) pixel = static_cast<uint8_t>(random());
    return frame;
  }

  std::vector<uint8_t> ink(pixels);
  if (content == FrameContent::kBarcode) {
    // 95 modules plus quiet zones across 70% of the width, bars half the height.
    const std::vector<uint8_t> modules = ean13Modules();
    // 115 is the 95 modules plus 20 of quiet zone. At 1280 wide, 896 / 115 gives 7-pixel modules,
    // a 665-pixel symbol and left = 307.
    const int32_t moduleWidth = std::max(1, size.width * 7 / 10 / 115);
    const int32_t left = (size.width - 95 * moduleWidth) / 2;
    for (int32_t y = size.height / 4; y < size.height * 3 / 4; ++y) {
      for (int32_t m = 0; m < 95; ++m) {
        for (int32_t x = 0; x < moduleWidth; ++x) {
          ink[static_cast<size_t>(y) * size.width + left + m * moduleWidth + x] = modules[m];
        }
      }
    }
  } else if (content == FrameContent::kQr) {
    // The symbol over 60% of the height, centred.
    const std::vector<uint8_t> modules = qrModules(random);
    // At 720 high, 432 / 29 gives 14-pixel modules, so the symbol is 406 pixels square and starts
    // at row 157.
    const int32_t moduleSize = std::max(1, size.height * 6 / 10 / 29);
    const int32_t left = (size.width - 29 * moduleSize) / 2;
    const int32_t top = (size.height - 29 * moduleSize) / 2;
    for (int32_t y = 0; y < 29 * moduleSize; ++y) {
      for (int32_t x = 0; x < 29 * moduleSize; ++x) {
        ink[static_cast<size_t>(top + y) * size.width + left + x] =
            modules[(y / moduleSize) * 29 + x / moduleSize];
      }
    }
  }
  return photograph(size, ink, random);
}

std::vector<int32_t> blockBinarized(const Frame& frame) {
  // One byte per whole 8 x 8 block, 160 * 90 at 1280 x 720.
  std::vector<uint8_t> scratch(static_cast<size_t>(frame.width >> 3) * (frame.height >> 3));
  std::vector<int32_t> matrix(static_cast<size_t>(matrixRowWords(frame.width)) * frame.height);
  binarizeEntireImage(frame.width, frame.height, frame.pixels.data(), scratch.data(),
                      matrix.data());
  return matrix;
}

}  // namespace bench
}  // namespace kelbar
