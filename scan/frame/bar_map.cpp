#include "scan/frame/bar_map.h"

#include <algorithm>
#include <cmath>

#include "common/bit_matrix.h"
#include "scan/scanner.h"

namespace kelbar::scan {
namespace {

// A cell holds bars when its pixels change at least once in 25 steps across
// them (a symbol of 10 pixels per module changes every 16), in a cell of 2 x 2
// cells at least half as often, and so on (modules of 20 pixels, close-ups,
// change every 32 steps and show in the larger cells), and the changes come
// mostly from one direction: ideal bars give a coherence of 1/2 at any angle,
// printed text and speckle mostly below 0.2. At 0.45 the corpus gave the most
// reads (950 symbols against 942 at 0.3 and 933 at 0.48): cells of a symbol
// that come out weaker have stronger neighbours, and fewer cells of print take
// the pass's line budget.
constexpr float kMinDensity = 0.04f;
constexpr float kMinCoherence = 0.45f;
// And when its bars go on: two lines across them, 10 pixels apart along them,
// see the same bars (at most this many mismatches per edge, at the best of a
// few shifts). Letters end at the height of a line of text, a symbol's bars are
// 20 pixels high or more; the corpus's symbol cells give 0 to 0.5, its text 1 and more.
constexpr float kContinuityApart = 10;
constexpr float kMaxMismatches = 0.6f;
constexpr int32_t kContinuityShift = 2;  // pixels, for a direction off by up to 11 degrees
// The two lines cross at least this many of the cell's changes, where they
// are rarer than this per pixel or the cell is of a larger level.
constexpr float kContinuityChanges = 6;
constexpr float kRareChanges = 0.1f;

int32_t popcount(uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return static_cast<int32_t>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// The cell that four change counts over as many pixel steps describe.
BarCell describeCell(const int32_t changes[4], const int32_t steps[4], float minDensity) {
  BarCell cell;
  if (steps[0] <= 0 || steps[1] <= 0) return cell;
  // Changes per unit of length: a diagonal step is sqrt(2) long.
  float t[4];
  for (int32_t k = 0; k < 4; ++k) {
    t[k] =
        static_cast<float>(changes[k]) / static_cast<float>(steps[k]) * (k < 2 ? 1 : 0.70710678f);
  }
  cell.density = std::max({t[0], t[1], t[2], t[3]});
  if (cell.density < minDensity) return cell;
  // The structure of the changes: directions 0, 90, 45 and 135 degrees weighted
  // by the square of their counts.
  const float a = t[0] * t[0] - t[1] * t[1];
  const float b = t[2] * t[2] - t[3] * t[3];
  const float sum = t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3];
  cell.coherence = std::sqrt(a * a + b * b) / sum;
  cell.bars = cell.coherence >= kMinCoherence;
  // Only a cell of bars has a direction anyone asks for; most cells of a busy
  // frame are not, and the arc tangent was a tenth of its whole 1D path.
  if (!cell.bars) return cell;
  float degrees = static_cast<float>(0.5 * std::atan2(b, a) * 180 / kPi<double>);
  if (degrees < 0) degrees += 180;
  cell.degrees = degrees >= 180 ? 0 : degrees;
  return cell;
}

}  // namespace

void BarMap::build(const int32_t* bits, int32_t width, int32_t height) {
  const int32_t rowWords = matrixRowWords(width);
  const int32_t columns = std::max(0, rowWords);
  const int32_t rows = std::max(0, (height + kCellHeight - 1) / kCellHeight);
  counts_.assign(static_cast<size_t>(columns) * rows, Counts{});
  barCells_ = 0;
  const int32_t lastBits = width - 32 * (rowWords - 1);
  if (width >= 2 && height >= 2) {
    // Pixels of the last word beyond the width are not the frame's.
    const uint32_t lastMask = lastBits == 32 ? ~0u : (1u << lastBits) - 1;
    // Every row pair: sampling fewer rows misses the edges of bars whose width
    // is a multiple of the sampling step.
    for (int32_t y = 0; y + 1 < height; ++y) {
      const int32_t* up = bits + static_cast<size_t>(y) * rowWords;
      const int32_t* down = up + rowWords;
      Counts* cells = &counts_[static_cast<size_t>(y / kCellHeight) * columns];
      for (int32_t c = 0; c < rowWords; ++c) {
        const bool last = c + 1 == rowWords;
        const uint32_t a = static_cast<uint32_t>(up[c]);
        const uint32_t b = static_cast<uint32_t>(down[c]);
        const uint32_t aFollowing = last ? 0 : static_cast<uint32_t>(up[c + 1]);
        const uint32_t bFollowing = last ? 0 : static_cast<uint32_t>(down[c + 1]);
        // A word of one colour over another of the same, before a pixel of
        // that colour too, changes nowhere: most of a frame.
        if (a == b && (a == 0 || a == ~0u) && (aFollowing & 1) == (a & 1) &&
            (bFollowing & 1) == (a & 1)) {
          continue;
        }
        // Bit x of aNext is pixel x + 1 of the same row, where there is one.
        const uint32_t aNext = (a >> 1) | (aFollowing << 31);
        const uint32_t bNext = (b >> 1) | (bFollowing << 31);
        const uint32_t valid = last ? lastMask : ~0u;
        const uint32_t pairs = last ? lastMask >> 1 : ~0u;
        int32_t* n = cells[c].changes;
        n[0] += popcount((a ^ aNext) & pairs);
        n[1] += popcount((a ^ b) & valid);
        n[2] += popcount((a ^ bNext) & pairs);  // (x, y) to (x + 1, y + 1)
        n[3] += popcount((aNext ^ b) & pairs);  // (x + 1, y) to (x, y + 1)
      }
    }
  }
  // Each level sums 2 x 2 cells of the one below.
  for (int32_t level = 0; level < kLevels; ++level) {
    Level& l = levels_[level];
    const int32_t size = 1 << level;
    l.columns = (columns + size - 1) / size;
    l.rows = (rows + size - 1) / size;
    l.cells.assign(static_cast<size_t>(l.columns) * l.rows, BarCell{});
    for (int32_t r = 0; r < l.rows; ++r) {
      // The row pairs of these cells, the frame's last row having no pair.
      const int32_t y0 = r * size * kCellHeight;
      const int32_t pairs = std::max(0, std::min(size * kCellHeight, height - 1 - y0));
      for (int32_t c = 0; c < l.columns; ++c) {
        int32_t changes[4] = {0, 0, 0, 0};
        for (int32_t y = r * size; y < std::min(rows, (r + 1) * size); ++y) {
          for (int32_t x = c * size; x < std::min(columns, (c + 1) * size); ++x) {
            const Counts& n = counts_[static_cast<size_t>(y) * columns + x];
            for (int32_t k = 0; k < 4; ++k) changes[k] += n.changes[k];
          }
        }
        const int32_t x0 = c * size * kCellWidth;
        const int32_t pixels = std::max(0, std::min(size * kCellWidth, width - x0));
        const int32_t steps[4] = {pairs * (pixels - 1), pairs * pixels, pairs * (pixels - 1),
                                  pairs * (pixels - 1)};
        BarCell cell = describeCell(changes, steps, kMinDensity / static_cast<float>(size));
        if (cell.bars) {
          const float cw = static_cast<float>(size * kCellWidth);
          const float ch = static_cast<float>(size * kCellHeight);
          // Lines long enough to cross a few of its changes: wide modules
          // change less often than a cell is wide. A cell of level 0 whose
          // changes are not that rare keeps lines as long as itself: longer
          // ones let the modules of a QR symbol pass for bars.
          const bool rare = level > 0 || cell.density < kRareChanges;
          const float length = rare ? std::max(cw, kContinuityChanges / cell.density) : cw;
          cell.mismatches = continuity(bits, width, height, x0 + cw / 2, y0 + ch / 2, cell.degrees,
                                       length, kContinuityApart * size);
          cell.bars = cell.mismatches <= kMaxMismatches;
        }
        l.cells[static_cast<size_t>(r) * l.columns + c] = cell;
        if (level == 0) barCells_ += cell.bars;
      }
    }
  }
}

void BarMap::clearBars(int32_t level, int32_t column, int32_t row) {
  Level& l = levels_[level];
  BarCell& cell = l.cells[static_cast<size_t>(row) * l.columns + column];
  if (level == 0) barCells_ -= cell.bars;
  cell.bars = false;
}

float BarMap::continuity(const int32_t* bits, int32_t width, int32_t height, float cx, float cy,
                         float degrees, float length, float apart) {
  const double a = degrees * kPi<double> / 180;
  // As many samples as fit a word, a step apart across the bars; positions in
  // 1/65536 pixel (the frame is well under 32 768 pixels wide).
  constexpr int32_t kSamples = 32;
  const double step =
      std::max(1.0, static_cast<double>(length) / (kSamples - 2 * kContinuityShift));
  const int32_t dx = static_cast<int32_t>(std::lround(std::cos(a) * step * 65536));
  const int32_t dy = static_cast<int32_t>(std::lround(std::sin(a) * step * 65536));
  const double half = apart / 2;
  // Along the bars.
  const int32_t ox = static_cast<int32_t>(std::lround(-std::sin(a) * half * 65536));
  const int32_t oy = static_cast<int32_t>(std::lround(std::cos(a) * half * 65536));
  const int32_t rowWords = matrixRowWords(width);
  if (width >= 32768 || height >= 32768) return INFINITY;
  // The samples of a line as bits, nearest pixel; clamped to the frame only
  // where the line leaves it.
  auto line = [&](int32_t x, int32_t y) {
    const int32_t endX = x + (kSamples - 1) * dx, endY = y + (kSamples - 1) * dy;
    const bool inside = std::min(x, endX) >= 0 && std::min(y, endY) >= 0 &&
                        ((std::max(x, endX) + 32768) >> 16) < width &&
                        ((std::max(y, endY) + 32768) >> 16) < height;
    uint32_t word = 0;
    for (int32_t i = 0; i < kSamples; ++i, x += dx, y += dy) {
      int32_t ix = (x + 32768) >> 16, iy = (y + 32768) >> 16;
      if (!inside) {
        ix = std::clamp(ix, 0, width - 1);
        iy = std::clamp(iy, 0, height - 1);
      }
      const uint32_t w =
          static_cast<uint32_t>(bits[static_cast<size_t>(iy) * rowWords + (ix >> 5)]);
      word |= ((w >> (ix & 31)) & 1u) << i;
    }
    return word;
  };
  // The inner samples, those every shift still compares.
  constexpr uint32_t kInner = (~0u << kContinuityShift) & (~0u >> kContinuityShift);
  float best = INFINITY;
  // Three places along the bars: a short symbol may cover only part of the
  // cell. Place p compares the lines at p - 1 and p + 1 half-gaps from the
  // centre, so that neighbouring places share a line: each is sampled once,
  // and the second of a pair only where the first crosses enough edges.
  const int32_t x0 = static_cast<int32_t>(cx * 65536.0f) - (kSamples / 2) * dx;
  const int32_t y0 = static_cast<int32_t>(cy * 65536.0f) - (kSamples / 2) * dy;
  uint32_t lines[5];
  bool sampled[5] = {};
  auto lineAt = [&](int32_t q) {
    if (!sampled[q + 2]) {
      lines[q + 2] = line(x0 + q * ox, y0 + q * oy);
      sampled[q + 2] = true;
    }
    return lines[q + 2];
  };
  for (int32_t place : {0, -1, 1}) {
    const uint32_t s1 = lineAt(place - 1);
    const int32_t edges = popcount((s1 ^ (s1 >> 1)) & (kInner >> 1));
    if (edges < 4) continue;
    const uint32_t s2 = lineAt(place + 1);
    int32_t least = kSamples;
    for (int32_t k = -kContinuityShift; k <= kContinuityShift; ++k) {
      const uint32_t shifted = k >= 0 ? s2 >> k : s2 << -k;
      least = std::min(least, popcount((s1 ^ shifted) & kInner));
    }
    best = std::min(best, static_cast<float>(least) / static_cast<float>(edges));
    if (best <= kMaxMismatches) break;
  }
  return best;
}

float directionGap(float a, float b) {
  float gap = std::fabs(a - b);
  while (gap >= 180) gap -= 180;
  return gap > 90 ? 180 - gap : gap;
}

}  // namespace kelbar::scan
