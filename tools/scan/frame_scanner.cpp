#include "tools/scan/frame_scanner.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "binarizer/binarizer.h"
#include "common/bit_matrix.h"
#include "oned/upc_ean_reader.h"
#include "tools/scan/image_filters.h"
#include "tools/scan/longer_symbols.h"
#include "tools/scan/symbol_check.h"
#include "tools/scan/symbol_layout.h"

namespace kelbar::tools {
namespace {

// Bar cells this close along a line make one stretch to decode (pixels).
constexpr float kMergeGap = 32;
// A stretch reaches this far past its bar cells, for the quiet zones and the
// guards that fall into cells of few bars: pixels, and a share of its length.
constexpr float kMarginPixels = 24;
constexpr float kMarginShare = 0.25f;
// How far, beyond half the angle between two directions, a cell's direction
// across its bars may lie from a direction that still scans it (degrees): the
// map's estimate is that far off on small or blurred symbols.
constexpr float kDirectionSlack = 5;
// Stretches over fewer bar cells than this are decoded on the binarized frame
// only: a lone cell of bars is mostly a letter, and a symbol spans several.
constexpr float kLuminanceCells = 2;
// Luminance retries, and black and white exchanged, go to every third line (15
// pixels apart), enough to cross the smallest symbol worth reading; the lines
// that confirm a read are probed after it. Sampled twice per pixel only where
// the bars' changes say modules of three pixels or less (changes per pixel
// over 0.2; at two pixels per module and edges on pixel centres, every edge
// pixel is the middle grey and only half-pixel steps place it), and inverted
// only on the cheaper attempts.
constexpr int32_t kLadderLineStep = 3;
// Across bars of modules of three pixels or less, luminance lines this far apart
// (pixels).
constexpr float kFineLadderPixels = 5;
// A luminance line is crisp with fewer than this share of its samples between
// dark and light: on the corpus no read needs the sharpened attempt there.
constexpr float kCrispShare = 0.2f;
constexpr float kFineDensity = 0.2f;
// What one pass may spend, as shares of the frame's pixels, on the stretches
// most like bars first: line samples of any kind (a luminance sample costs
// three binarized ones), and luminance samples of retries among them. A frame
// of bars everywhere (stripes, a fence, a grille) costs no more; a symbol's
// lines need a few hundredths (on the corpus, half these shares still read
// every symbol that these read, and a quarter lost 2 of 981).
constexpr float kLineShare = 0.2f;
constexpr float kLadderShare = 0.075f;
constexpr int32_t kLuminanceCost = 3;
// The luminance attempts across fine bars between the retry lines: samples of
// any kind, as a share of the frame's pixels.
constexpr float kFineShare = 0.05f;
// The stretched pass needs room for a symbol where the frame's own pass saw
// nothing: flat cells of at least this share of the frame, and this many.
constexpr float kMinFlatShare = 0.02f;
constexpr int32_t kMinFlatCells = 4;
// A frame whose cells are busy nearly everywhere is texture or speckle: the
// finder's rejected pick there says nothing, and the turned frame is not tried.
constexpr float kTexturedShare = 0.5f;
constexpr float kBusyDensity = 0.15f;
// Shorter stretches hold no symbol (an EAN-8 of one pixel per module is 67).
constexpr int32_t kMinSamples = 40;
// The sharpened attempt: a Gaussian of 1.7 pixels and five times the detail,
// for blur; the attempt at half-pixel steps: a Gaussian of one pixel and three
// times the detail, which resolves modules of 1.2 pixels and more (measured on
// 46 small symbols in 1080p and 4K frames: 27 read against 15 unsharpened).
constexpr float kSharpenSigma = 1.7f;
constexpr int32_t kSharpenAmount = 5;
constexpr int32_t kFineSteps = 2;
constexpr float kFineSharpenSigma = 2.0f;
constexpr int32_t kFineSharpenAmount = 3;
// Luminance lines average this many parallel lines a pixel apart.
constexpr int32_t kLuminanceAcross = 3;
// Modules of quiet zone a read needs on the luminance, before and after.
constexpr float kQuietModules = 5;
// Confirming lines lie at least a sixth of the symbol's width apart.
// Lines probed between one and two gaps from a read, on either side, at most.
constexpr int32_t kBetweenProbes = 3;
// After a read is confirmed, lines further along its bars, a confirming gap
// apart, learn how far they reach, so that later lines across them know the
// symbol: at most this many, stopping where this many in a row fail (a line
// across a scratch or a fold fails and the next reads again).
constexpr int32_t kMaxWalkSteps = 12;
constexpr int32_t kMaxWalkMisses = 2;
constexpr float kConfirmWidthShare = 1.0f / 6;
// Reads looked at on one stretch of line, symbols and reads turned down alike.
constexpr int32_t kMaxReadsPerRow = 8;
// The stretch of a faint frame keeps its noise under this spread (grey levels
// of sigma after the gain), below the block binarizer's flat-block limit over
// the 4.6 sigma an 8 x 8 block of noise spans; a gain under the minimum is not
// worth a pass. Smoothing by 1 2 1 x 1 2 1 leaves 0.375 of the noise.
constexpr float kStretchNoiseLimit = 4.0f;
constexpr float kMinStretchGain = 1.5f;
constexpr float kSmoothedNoise = 0.375f;

// Whether a luminance line is crisp: few of its samples between the dark and
// the light (a quarter of the range from either end), as print in focus gives
// and blur, and modules of a pixel or two, do not.
bool crisp(const uint8_t* luminance, int32_t count) {
  if (count <= 0) return false;
  int32_t low = 255, high = 0;
  for (int32_t i = 0; i < count; ++i) {
    low = std::min<int32_t>(low, luminance[i]);
    high = std::max<int32_t>(high, luminance[i]);
  }
  const int32_t from = low + (high - low) / 4, to = high - (high - low) / 4;
  int32_t between = 0;
  for (int32_t i = 0; i < count; ++i) between += luminance[i] > from && luminance[i] < to;
  return static_cast<float>(between) < kCrispShare * static_cast<float>(count);
}

std::string readDigits(const int32_t* result) {
  std::string digits;
  for (int32_t i = 0; i < symbolDigitCount(result[kResultFormat]); ++i)
    digits += static_cast<char>('0' + result[kResultDigits + i]);
  return digits;
}

float distance(FramePoint a, FramePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The distance of point p from the segment a-b.
float pointSegmentDistance(FramePoint p, FramePoint a, FramePoint b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  const float u =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0;
  return distance(p, {a.x + u * dx, a.y + u * dy});
}

// The distance between segments a-b and c-d: 0 where they cross.
float segmentDistance(FramePoint a, FramePoint b, FramePoint c, FramePoint d) {
  auto side = [](FramePoint p, FramePoint q, FramePoint r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0;
  return std::min({pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d),
                   pointSegmentDistance(c, a, b), pointSegmentDistance(d, a, b)});
}

}  // namespace

const char* formatName(int32_t format) {
  switch (format) {
    case kFormatEan13: return "EAN-13";
    case kFormatUpcA: return "UPC-A";
    case kFormatEan8: return "EAN-8";
    case kFormatUpcE: return "UPC-E";
    default: return "?";
  }
}

FrameScanner::FrameScanner(const ScanOptions& options)
    : options_(options),
      qrSearch_(options),
      sharpener_(kSharpenSigma, kSharpenAmount),
      fineSharpener_(kFineSharpenSigma, kFineSharpenAmount) {
  lineSets_ = lowerEffortLines(options_);
  lineSets_.push_back({options_.directions, options_.lineSpacing, options_.rowBinarizer,
                       options_.sharpen, options_.inverted});
  // Every set's directions, each once.
  for (const LineSet& set : lineSets_) {
    const int32_t count = std::max(1, set.directions);
    std::vector<int32_t>& indices = setDirections_.emplace_back();
    for (int32_t k = 0; k < count; ++k) {
      const LineDirection d = lineDirection(k, count);
      const auto same = std::find_if(
          directions_.begin(), directions_.end(),
          [&](const LineDirection& o) { return std::fabs(o.degrees - d.degrees) < 1e-3f; });
      indices.push_back(static_cast<int32_t>(same - directions_.begin()));
      if (same == directions_.end()) directions_.push_back(d);
    }
  }
  useLineSet(lineSets_.size() - 1);
}

void FrameScanner::useLineSet(size_t set) {
  const LineSet& lines = lineSets_[set];
  options_.lineSpacing = std::max(1, lines.lineSpacing);
  options_.rowBinarizer = lines.rowBinarizer;
  options_.sharpen = lines.sharpen;
  options_.inverted = lines.inverted;
  lineDirections_ = &setDirections_[set];
}

float FrameScanner::lineOffset(int32_t line) const {
  const int32_t s = options_.lineSpacing;
  return static_cast<float>(line * s + s / 2);
}

const FrameScanner::Plane& FrameScanner::preparePlane(const GreyImage& frame,
                                                      const PassKind& pass) {
  plane_ = {frame.pixels.data(), frame.width, frame.height, pass};
  if (pass.stretched || pass.smoothed) plane_.luminance = adjusted_.data();
  return plane_;
}

void FrameScanner::binarize(const Plane& plane) {
  blockScratch_.resize(
      std::max<size_t>(1, static_cast<size_t>(plane.width >> 3) * (plane.height >> 3)));
  matrix_.resize(static_cast<size_t>(matrixRowWords(plane.width)) * plane.height);
  binarizeEntireImage(plane.width, plane.height, plane.luminance, blockScratch_.data(),
                      matrix_.data());
}

bool FrameScanner::wasFlat(int32_t level, int32_t column, int32_t row) const {
  // Half the level-0 cells under it, at least.
  const int32_t size = 1 << level;
  int32_t flat = 0, all = 0;
  const int32_t rows = static_cast<int32_t>(flat_.size()) / std::max(1, flatColumns_);
  for (int32_t y = row * size; y < std::min(rows, (row + 1) * size); ++y) {
    for (int32_t x = column * size; x < std::min(flatColumns_, (column + 1) * size); ++x) {
      flat += flat_[static_cast<size_t>(y) * flatColumns_ + x];
      ++all;
    }
  }
  return all > 0 && 2 * flat >= all;
}

void FrameScanner::planSegments(const Plane& plane, Region region) {
  segments_.clear();
  const int32_t w = plane.width;
  const int32_t h = plane.height;
  const float s = static_cast<float>(options_.lineSpacing);
  auto lineRange = [&](float low, float high, int32_t* first, int32_t* last) {
    *first = static_cast<int32_t>(std::ceil((low - s / 2) / s));
    *last = static_cast<int32_t>(std::floor((high - s / 2) / s));
  };
  if (options_.everyLine) {
    for (int32_t k : *lineDirections_) {
      float low = 0, high = 0;
      offsetRange(directions_[k], w, h, &low, &high);
      int32_t first = 0, last = 0;
      lineRange(low, high, &first, &last);
      for (int32_t j = first; j <= last; ++j) {
        float t0 = 0, t1 = 0;
        if (clipToFrame(directions_[k], lineOffset(j), w, h, &t0, &t1))
          segments_.push_back({k, j, t0, t1, 0, 0, 0, true});
      }
    }
    return;
  }
  // Each bar cell adds its stretch to the lines of the directions that cross its bars.
  const float halfStep = 90.0f / static_cast<float>(lineDirections_->size());
  for (int32_t level = 0; level < BarMap::kLevels; ++level) {
    const int32_t size = 1 << level;
    const float area = static_cast<float>(size * size);
    for (int32_t row = 0; row < barMap_.rows(level); ++row) {
      for (int32_t column = 0; column < barMap_.columns(level); ++column) {
        const BarCell& cell = barMap_.cell(level, column, row);
        if (!cell.bars) continue;
        if (region == Region::kFlat && !wasFlat(level, column, row)) continue;
        // Bars the frame's own pass tried on luminance get the binarized copy only.
        const bool retried =
            region == Region::kNoBars &&
            plainBars_[level][static_cast<size_t>(row) * barMap_.columns(level) + column];
        const float x0 = static_cast<float>(column * size * BarMap::kCellWidth);
        const float y0 = static_cast<float>(row * size * BarMap::kCellHeight);
        const float x1 =
            std::min<float>(x0 + size * BarMap::kCellWidth - 1, static_cast<float>(w - 1));
        const float y1 =
            std::min<float>(y0 + size * BarMap::kCellHeight - 1, static_cast<float>(h - 1));
        const FramePoint corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        // Ideal bars, which continue unchanged, count 1.
        const float strength =
            area * 2 * cell.coherence * std::clamp(1 - cell.mismatches, 0.05f, 1.0f);
        for (int32_t k : *lineDirections_) {
          const LineDirection& d = directions_[k];
          if (directionGap(cell.degrees, d.degrees) > halfStep + kDirectionSlack) continue;
          float oLow = INFINITY, oHigh = -INFINITY, tLow = INFINITY, tHigh = -INFINITY;
          for (const FramePoint& c : corners) {
            oLow = std::min(oLow, tools::lineOffset(d, c));
            oHigh = std::max(oHigh, tools::lineOffset(d, c));
            tLow = std::min(tLow, lineParameter(d, c));
            tHigh = std::max(tHigh, lineParameter(d, c));
          }
          int32_t first = 0, last = 0;
          lineRange(oLow, oHigh, &first, &last);
          for (int32_t j = first; j <= last; ++j)
            segments_.push_back({k, j, tLow, tHigh, area, strength, cell.density, !retried});
        }
      }
    }
  }
  // By line (a counting sort: the frame has a few thousand lines), then along
  // each line; stretches of one line that meet or nearly meet become one.
  const int32_t directionCount = static_cast<int32_t>(directions_.size());
  lineBase_.assign(static_cast<size_t>(directionCount) + 1, 0);
  firstLine_.resize(static_cast<size_t>(directionCount));
  for (int32_t k = 0; k < directionCount; ++k) {
    float low = 0, high = 0;
    offsetRange(directions_[k], w, h, &low, &high);
    int32_t first = 0, last = 0;
    lineRange(low, high, &first, &last);
    firstLine_[k] = first;
    lineBase_[k + 1] = lineBase_[k] + std::max(0, last - first + 1);
  }
  auto key = [&](const Segment& seg) {
    return lineBase_[seg.direction] +
           std::clamp(seg.line - firstLine_[seg.direction], 0,
                      lineBase_[seg.direction + 1] - lineBase_[seg.direction] - 1);
  };
  bucketStart_.assign(static_cast<size_t>(lineBase_[directionCount]) + 1, 0);
  for (const Segment& seg : segments_) ++bucketStart_[key(seg) + 1];
  for (size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  sorted_.resize(segments_.size());
  {
    std::vector<int32_t>& next = bucketNext_;
    next.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (const Segment& seg : segments_) sorted_[next[key(seg)]++] = seg;
  }
  for (size_t b = 0; b + 1 < bucketStart_.size(); ++b) {
    std::sort(sorted_.begin() + bucketStart_[b], sorted_.begin() + bucketStart_[b + 1],
              [](const Segment& a, const Segment& c) { return a.t0 < c.t0; });
  }
  segments_.swap(sorted_);
  size_t merged = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& next = segments_[i];
    if (merged > 0) {
      Segment& last = segments_[merged - 1];
      if (last.direction == next.direction && last.line == next.line &&
          next.t0 <= last.t1 + kMergeGap) {
        last.t1 = std::max(last.t1, next.t1);
        last.cells += next.cells;
        last.strength += next.strength;
        last.density = std::max(last.density, next.density);
        last.ladder = last.ladder || next.ladder;
        continue;
      }
    }
    segments_[merged++] = next;
  }
  segments_.resize(merged);
  // Margins for the quiet zones and the ends of the symbol, within the frame.
  size_t kept = 0;
  for (const Segment& seg : segments_) {
    const float margin = kMarginPixels + kMarginShare * (seg.t1 - seg.t0);
    float t0 = 0, t1 = 0;
    if (!clipToFrame(directions_[seg.direction], lineOffset(seg.line), w, h, &t0, &t1)) continue;
    Segment clipped = seg;
    clipped.t0 = std::max(t0, seg.t0 - margin);
    clipped.t1 = std::min(t1, seg.t1 + margin);
    if (clipped.t1 - clipped.t0 >= kMinSamples) segments_[kept++] = clipped;
  }
  segments_.resize(kept);
  // The stretches most like bars first: they get the retries' budget, and --first
  // finds its symbol soonest.
  std::stable_sort(segments_.begin(), segments_.end(),
                   [](const Segment& a, const Segment& b) { return a.strength > b.strength; });
  // Modules of a pixel or two leave few cells, and weak ones, that can never
  // outrank a frame's wide bars, stripes or grilles: stretches of such fine
  // bars take turns with the others, each kind spending in turn the samples
  // the other has spent, so that coarse bars everywhere do not use up the
  // budget before a small symbol is reached.
  sorted_.clear();
  {
    size_t coarse = 0, fine = 0;
    float coarseCost = 0, fineCost = 0;
    auto isFine = [](const Segment& seg) { return seg.density >= kFineDensity; };
    auto skip = [&](size_t& i, bool wanted) {
      while (i < segments_.size() && isFine(segments_[i]) != wanted) ++i;
    };
    skip(coarse, false);
    skip(fine, true);
    while (coarse < segments_.size() || fine < segments_.size()) {
      const bool takeFine =
          fine < segments_.size() && (coarse >= segments_.size() || fineCost <= coarseCost);
      size_t& i = takeFine ? fine : coarse;
      (takeFine ? fineCost : coarseCost) += segments_[i].t1 - segments_[i].t0;
      sorted_.push_back(segments_[i++]);
      skip(i, takeFine);
    }
  }
  segments_.swap(sorted_);
}

bool FrameScanner::scanLinear(const Plane& plane, Region region, FrameScan& out) {
  if (!options_.everyLine) {
    barMap_.build(matrix_.data(), plane.width, plane.height);
    mapBuilt_ = true;
    if (region == Region::kWhole && plane.pass == PassKind{}) {
      // Where the frame's own binarization saw nothing, for the stretched pass.
      out.barCells = barMap_.barCells();
      flatColumns_ = barMap_.columns(0);
      flat_.resize(static_cast<size_t>(flatColumns_) * barMap_.rows(0));
      flatCells_ = 0;
      for (int32_t r = 0; r < barMap_.rows(0); ++r) {
        for (int32_t c = 0; c < flatColumns_; ++c) {
          const bool flat = barMap_.cell(0, c, r).density == 0;
          flat_[static_cast<size_t>(r) * flatColumns_ + c] = flat;
          flatCells_ += flat;
        }
      }
      for (int32_t level = 0; level < BarMap::kLevels; ++level) {
        std::vector<uint8_t>& bars = plainBars_[level];
        bars.resize(static_cast<size_t>(barMap_.columns(level)) * barMap_.rows(level));
        for (int32_t r = 0; r < barMap_.rows(level); ++r) {
          for (int32_t c = 0; c < barMap_.columns(level); ++c)
            bars[static_cast<size_t>(r) * barMap_.columns(level) + c] =
                barMap_.cell(level, c, r).bars;
        }
      }
    }
    busyCells_ = 0;
    for (int32_t r = 0; r < barMap_.rows(0); ++r) {
      for (int32_t c = 0; c < barMap_.columns(0); ++c)
        busyCells_ += barMap_.cell(0, c, r).density >= kBusyDensity;
    }
  }
  // The lower efforts' lines first, then the scan's own: more effort never
  // reads less. Each set has the pass's budget.
  const int64_t lineBudget = lineSamples_, ladderBudget = ladderSamples_, fineBudget = fineSamples_;
  bool done = false;
  for (size_t set = 0; set < lineSets_.size() && !done; ++set) {
    useLineSet(set);
    lineSamples_ = lineBudget;
    ladderSamples_ = ladderBudget;
    fineSamples_ = fineBudget;
    planSegments(plane, region);
    for (const Segment& segment : segments_) {
      if (lineSamples_ <= 0) break;
      if (decodeSegmentOutsideSymbols(plane, segment, out)) {
        done = true;
        break;
      }
    }
  }
  useLineSet(lineSets_.size() - 1);
  return done;
}

bool FrameScanner::fillRow(const Plane& plane, int32_t direction, float offset, const Samples& s,
                           const Attempt& attempt, LineBuffers& b) {
  const LineDirection& d = directions_[direction];
  const size_t need = static_cast<size_t>(s.count);
  if (b.row.size() < need) {
    b.row.resize(need);
    b.work.resize(need);
    b.luminance.resize(need);
    b.sharp.resize(need);
  }
  switch (attempt.source) {
    case LineSource::kMatrix:
      sampleMatrix(matrix_.data(), plane.width, plane.height, d, offset, s.t0, s.step, s.count,
                   b.row.data());
      break;
    case LineSource::kLuminance:
      sampleLuminance(plane.luminance, plane.width, plane.height, d, offset, s.t0, s.step, s.count,
                      kLuminanceAcross, b.luminance.data());
      b.luminanceCount = s.count;
      binarizeRow(s.count, b.luminance.data(), 0, 1, b.row.data());
      break;
    case LineSource::kSharpened:
      // The luminance of the plain luminance attempt, which comes first.
      if (b.luminanceCount != s.count) return false;
      sharpener_.apply(b.luminance.data(), s.count, b.sharp.data());
      binarizeRow(s.count, b.sharp.data(), 0, 1, b.row.data());
      break;
    case LineSource::kFine:
      // Half-pixel steps between the plain attempt's samples, where it came
      // first; sampled afresh for a probe.
      b.fine.resize(need);
      if ((b.luminanceCount - 1) * kFineSteps + 1 == s.count) {
        for (int32_t i = 0; i + 1 < b.luminanceCount; ++i) {
          const int32_t a = b.luminance[i], c = b.luminance[i + 1];
          for (int32_t k = 0; k < kFineSteps; ++k) {
            b.fine[kFineSteps * i + k] =
                static_cast<uint8_t>((a * (kFineSteps - k) + c * k + kFineSteps / 2) / kFineSteps);
          }
        }
        b.fine[s.count - 1] = b.luminance[b.luminanceCount - 1];
      } else {
        sampleLuminance(plane.luminance, plane.width, plane.height, d, offset, s.t0, s.step,
                        s.count, kLuminanceAcross, b.fine.data());
      }
      fineSharpener_.apply(b.fine.data(), s.count, b.sharp.data());
      binarizeRow(s.count, b.sharp.data(), 0, 1, b.row.data());
      break;
  }
  if (attempt.inverted) {
    for (int32_t i = 0; i < s.count; ++i) b.row[i] ^= 1;
  }
  return true;
}

bool FrameScanner::decodeSegmentOutsideSymbols(const Plane& plane, const Segment& segment,
                                               FrameScan& out) {
  // Stretches inside a symbol already reported would only read it again: the
  // segment is cut around each, and the pieces decoded.
  pieces_.assign(1, {segment.t0, segment.t1});
  const LineDirection& d = directions_[segment.direction];
  const float offset = lineOffset(segment.line);
  const float spacing = static_cast<float>(options_.lineSpacing);
  for (size_t i = 0; i < extents_.size() && !pieces_.empty(); ++i) {
    const Extent& e = extents_[i];
    const LineDirection& k = directions_[e.direction];
    // The symbol's rectangle in its own lines' terms, and this line in the same:
    // along = a0 + t a1, across = c0 + t c1.
    const float margin = 2 * out.symbols[i].module;
    const float a0 = offset * (d.nx * k.dx + d.ny * k.dy), a1 = d.dx * k.dx + d.dy * k.dy;
    const float c0 = offset * (d.nx * k.nx + d.ny * k.ny), c1 = d.dx * k.nx + d.dy * k.ny;
    float lo = -INFINITY, hi = INFINITY;
    auto slab = [&](float v0, float v1, float from, float to) {
      if (std::fabs(v1) < 1e-6f) {
        if (v0 < from || v0 > to) lo = INFINITY;
        return;
      }
      float p = (from - v0) / v1, q = (to - v0) / v1;
      if (p > q) std::swap(p, q);
      lo = std::max(lo, p);
      hi = std::min(hi, q);
    };
    slab(a0, a1, e.t0 - margin, e.t1 + margin);
    slab(c0, c1, e.offset0 - spacing, e.offset1 + spacing);
    if (!(lo < hi)) continue;
    std::vector<std::pair<float, float>> kept;
    for (const auto& [from, to] : pieces_) {
      if (hi <= from || lo >= to) {
        kept.push_back({from, to});
        continue;
      }
      if (lo - from >= kMinSamples) kept.push_back({from, lo});
      if (to - hi >= kMinSamples) kept.push_back({hi, to});
    }
    pieces_.swap(kept);
  }
  for (const auto& [from, to] : pieces_) {
    Segment piece = segment;
    piece.t0 = from;
    piece.t1 = to;
    if (decodeSegment(plane, piece, out)) return true;
  }
  return false;
}

bool FrameScanner::decodeSegment(const Plane& plane, const Segment& segment, FrameScan& out) {
  const float t0 = std::ceil(segment.t0);
  const int32_t count = static_cast<int32_t>(std::floor(segment.t1) - t0) + 1;
  if (count < kMinSamples) return false;
  const Samples plain{t0, 1, count};
  const Samples fine{t0, 1.0f / kFineSteps, kFineSteps * (count - 1) + 1};
  const bool ladderLine = options_.everyLine || segment.line % kLadderLineStep == 0;
  const bool small = options_.everyLine || segment.density >= kFineDensity;
  // Bars of a pixel or two read on a line or not by where it crosses the
  // pixels: lines across them get the luminance attempts every few pixels,
  // from their own allowance between the retry lines, so that a frame of fine
  // print does not take the retries of coarser bars.
  const int32_t fineStep =
      std::max(1, static_cast<int32_t>(
                      std::lround(kFineLadderPixels / static_cast<float>(options_.lineSpacing))));
  const bool fineLine = !ladderLine && small && segment.line % fineStep == 0;
  int64_t& retrySamples = fineLine ? fineSamples_ : ladderSamples_;
  const bool luminance = options_.rowBinarizer && (ladderLine || fineLine) && segment.ladder &&
                         (options_.everyLine || segment.cells >= kLuminanceCells);
  const LineSource sources[kLineSources] = {LineSource::kMatrix, LineSource::kLuminance,
                                            LineSource::kSharpened, LineSource::kFine};
  line_.luminanceCount = 0;
  const LineDirection& d = directions_[segment.direction];
  const float offset = lineOffset(segment.line);
  for (LineSource source : sources) {
    if (source != LineSource::kMatrix) {
      if (!luminance || retrySamples <= 0 || (!fineLine && lineSamples_ <= 0)) break;
      if ((source == LineSource::kSharpened || source == LineSource::kFine) && !options_.sharpen)
        break;
      if (source == LineSource::kFine && !small) break;
      // Crisp bars binarize alike on the frame and on the line: sharpening
      // them against blur finds nothing the first two attempts missed.
      if (source == LineSource::kSharpened && crisp(line_.luminance.data(), line_.luminanceCount))
        continue;
    }
    const Samples& s = source == LineSource::kFine ? fine : plain;
    // Black and white exchanged on the cheaper attempts of the retry lines only.
    const bool tryInverted = options_.inverted && ladderLine &&
                             (source == LineSource::kMatrix || source == LineSource::kLuminance);
    for (bool inverted : {false, true}) {
      if (inverted && !tryInverted) break;
      const Attempt attempt{source, inverted};
      if (inverted) {
        // The same samples, black and white exchanged.
        for (int32_t i = 0; i < s.count; ++i) line_.row[i] ^= 1;
      } else {
        if (!fillRow(plane, segment.direction, offset, s, attempt, line_)) continue;
        if (source != LineSource::kMatrix && fineLine) {
          retrySamples -= source == LineSource::kSharpened ? s.count : kLuminanceCost * s.count;
        } else if (source != LineSource::kMatrix && source != LineSource::kSharpened) {
          ladderSamples_ -= s.count;
          lineSamples_ -= kLuminanceCost * s.count;
        } else {
          lineSamples_ -= s.count;
        }
        out.lines.push_back({plane.pass, source, pointOnLine(d, offset, s.t0),
                             pointOnLine(d, offset, s.t0 + s.step * (s.count - 1))});
      }
      const Outcome outcome =
          decodeRowReads(plane, segment.direction, segment.line, s, attempt, out);
      if (outcome == Outcome::kDone) return true;
      // Something on this stretch was read: the other attempts would read it again.
      if (outcome == Outcome::kRead) return false;
    }
  }
  return false;
}

FrameScanner::Outcome FrameScanner::decodeRowReads(const Plane& plane, int32_t direction,
                                                   int32_t line, const Samples& s,
                                                   const Attempt& attempt, FrameScan& out) {
  // A row may hold several symbols: after each read, the rest of the row; after
  // a read turned down, the row from just past its start guard, since a symbol
  // can hold a shorter one that decodes.
  Outcome outcome = Outcome::kNothing;
  int32_t from = 0;
  for (int32_t reads = 0; reads < kMaxReadsPerRow && s.count - from >= kMinSamples; ++reads) {
    std::copy(line_.row.begin() + from, line_.row.begin() + s.count, line_.work.begin());
    int32_t result[kRowDecodeResultSize];
    if (!decodeRow(line_.work.data(), s.count - from, options_.formats, true, result)) break;
    result[kResultLeftX] += from;
    result[kResultRightX] += from;
    const int32_t first = std::min(result[kResultLeftX], result[kResultRightX]);
    const int32_t last = std::max(result[kResultLeftX], result[kResultRightX]);
    if (judgeRead(plane, direction, line, s, attempt, result, out) == Outcome::kRead) {
      if (options_.first) return Outcome::kDone;
      outcome = Outcome::kRead;
      from = last;
    } else {
      from = std::max(from + 1, first + 1);
    }
  }
  return outcome;
}

FrameScanner::Outcome FrameScanner::judgeRead(const Plane& plane, int32_t direction, int32_t line,
                                              const Samples& s, const Attempt& attempt,
                                              const int32_t* result, FrameScan& out) {
  const LineDirection& d = directions_[direction];
  const float offset = lineOffset(line);
  LinearRead read;
  read.format = result[kResultFormat];
  read.digits = readDigits(result);
  read.pass = plane.pass;
  read.source = attempt.source;
  read.inverted = attempt.inverted;
  read.degrees = d.degrees;
  // Positions between samples: x lies half a sample before sample x.
  const float tStart = s.t0 + (static_cast<float>(result[kResultLeftX]) - 0.5f) * s.step;
  const float tEnd = s.t0 + (static_cast<float>(result[kResultRightX]) - 0.5f) * s.step;
  const FramePoint start = pointOnLine(d, offset, tStart);
  const FramePoint end = pointOnLine(d, offset, tEnd);
  read.startX = start.x;
  read.startY = start.y;
  read.endX = end.x;
  read.endY = end.y;
  const int32_t modules = symbolModules(read.format);
  read.module = std::fabs(tEnd - tStart) / guardCentreSpan(read.format);
  const float width = read.module * static_cast<float>(modules);

  // A symbol already reported, met again by another line.
  if (alreadyReported(plane, attempt, read, out)) return Outcome::kRead;
  auto turnDown = [&](const char* why) {
    addTurnedDown(out, read, why);
    return Outcome::kNothing;
  };

  if (options_.symbolCheck) {
    SymbolGrid grid;
    if (!fitModuleGrid(line_.row.data(), s.count, read.format, read.digits, result[kResultLeftX],
                       result[kResultRightX], &grid) ||
        !gridFits(grid)) {
      return turnDown("edges off the module grid");
    }
    LuminanceEvidence e;
    if (!luminanceEvidence(plane, direction, offset, s, grid, attempt.inverted, read.module, &e))
      return turnDown("off frame");
    if (!e.holds) {
      return turnDown(e.failure);
    }
  }

  // Parallel lines spread over the symbol's height must read it too.
  const float needed =
      std::max(static_cast<float>(options_.confirmSpread), kConfirmWidthShare * width);
  float lowest = 0, highest = 0;
  read.agreeingLines =
      agreeingLines(plane, direction, line, attempt, read, tStart, &lowest, &highest);
  read.spread = highest - lowest;
  read.acrossLow = lowest - offset;
  read.acrossHigh = highest - offset;
  if (read.agreeingLines < options_.confirmRows ||
      (options_.confirmRows > 1 && read.spread < needed)) {
    return turnDown("too few lines agree");
  }
  extendAlongBars(plane, direction, attempt, read, tStart, &lowest, &highest);
  read.acrossLow = lowest - offset;
  read.acrossHigh = highest - offset;
  // Lines further along its bars may have reached a symbol already reported
  // whose lines could not reach this one's (a band of lines across the bars
  // that no attempt reads): the same symbol.
  for (size_t i = 0; i < extents_.size(); ++i) {
    Extent& e = extents_[i];
    const LinearRead& known = out.symbols[i];
    if (e.direction != direction || known.format != read.format || known.digits != read.digits)
      continue;
    const float overlap =
        std::min(std::max(tStart, tEnd), e.t1) - std::max(std::min(tStart, tEnd), e.t0);
    if (overlap < 0.5f * std::fabs(tEnd - tStart) || highest < e.offset0 || lowest > e.offset1)
      continue;
    e.offset0 = std::min(e.offset0, lowest);
    e.offset1 = std::max(e.offset1, highest);
    return Outcome::kRead;
  }
  out.symbols.push_back(read);
  extents_.push_back({direction, std::min(tStart, tEnd), std::max(tStart, tEnd), lowest, highest});
  return Outcome::kRead;
}

void FrameScanner::extendAlongBars(const Plane& plane, int32_t direction, const Attempt& attempt,
                                   const LinearRead& read, float tStart, float* lowest,
                                   float* highest) {
  const LineDirection& d = directions_[direction];
  const float width = read.module * static_cast<float>(symbolModules(read.format));
  const float step =
      std::max({static_cast<float>(options_.confirmSpread), kConfirmWidthShare * width,
                static_cast<float>(options_.lineSpacing)});
  const float length = (read.endX - read.startX) * d.dx + (read.endY - read.startY) * d.dy;
  const float reach = (kQuietModules + 4) * read.module;
  for (int32_t side : {1, -1}) {
    float& edge = side > 0 ? *highest : *lowest;
    float start = tStart;
    int32_t misses = 0;
    for (int32_t k = 1; k <= kMaxWalkSteps && misses < kMaxWalkMisses; ++k) {
      const float offset = edge + static_cast<float>(side * (misses + 1)) * step;
      // Bars at a slant to the lines move the symbol along them: the window
      // follows the last line that read it.
      const float t0 = std::min(start, start + length) - reach;
      const float t1 = std::max(start, start + length) + reach;
      float found = 0;
      if (probeAttempts(plane, direction, offset, attempt, read, start, t0, t1, true, &found)) {
        edge = offset;
        start = found;
        misses = 0;
      } else {
        ++misses;
      }
    }
  }
}

bool FrameScanner::luminanceEvidence(const Plane& plane, int32_t direction, float offset,
                                     const Samples& s, SymbolGrid grid, bool inverted, float module,
                                     LuminanceEvidence* evidence) {
  // The luminance along the same line, reaching past the quiet zones.
  const LineDirection& d = directions_[direction];
  float c0 = 0, c1 = 0;
  if (!clipToFrame(d, offset, plane.width, plane.height, &c0, &c1)) return false;
  const int32_t reach = static_cast<int32_t>(std::ceil((kQuietModules + 2) * module / s.step));
  const float tLast = s.t0 + s.step * static_cast<float>(s.count - 1);
  const int32_t before =
      std::clamp(static_cast<int32_t>(std::floor((s.t0 - c0) / s.step)), 0, reach);
  const int32_t after =
      std::clamp(static_cast<int32_t>(std::floor((c1 - tLast) / s.step)), 0, reach);
  const int32_t count = before + s.count + after;
  checkLine_.resize(static_cast<size_t>(count));
  sampleLuminance(plane.luminance, plane.width, plane.height, d, offset,
                  s.t0 - static_cast<float>(before) * s.step, s.step, count, kLuminanceAcross,
                  checkLine_.data());
  // The grid in the longer line's indices, reading order kept.
  const int32_t shift = grid.reversed ? after : before;
  for (int32_t k = 0; k <= grid.elements; ++k) grid.edges[k] += shift;
  *evidence = checkLuminance(checkLine_.data(), count, grid, inverted, kQuietModules);
  return true;
}

bool FrameScanner::probeAgrees(const Plane& plane, int32_t direction, float offset,
                               const Attempt& attempt, const LinearRead& read, float tStart,
                               float t0, float t1, float* foundStart) {
  const LineDirection& d = directions_[direction];
  float c0 = 0, c1 = 0;
  if (!clipToFrame(d, offset, plane.width, plane.height, &c0, &c1)) return false;
  const float step = attempt.source == LineSource::kFine ? 1.0f / kFineSteps : 1.0f;
  const float from = std::ceil(std::max(c0, t0));
  const float to = std::min(c1, t1);
  if (to <= from) return false;
  const int32_t count = static_cast<int32_t>(std::floor((to - from) / step)) + 1;
  if (count < kMinSamples) return false;
  const Samples s{from, step, count};
  probe_.luminanceCount = 0;
  const bool filled =
      attempt.source == LineSource::kSharpened
          ? fillRow(plane, direction, offset, s, {LineSource::kLuminance, false}, probe_) &&
                fillRow(plane, direction, offset, s, attempt, probe_)
          : fillRow(plane, direction, offset, s, attempt, probe_);
  if (!filled) return false;
  std::copy(probe_.row.begin(), probe_.row.begin() + count, probe_.work.begin());
  int32_t result[kRowDecodeResultSize];
  if (!decodeRow(probe_.work.data(), count, options_.formats, true, result) ||
      result[kResultFormat] != read.format || readDigits(result) != read.digits) {
    return false;
  }
  // The same symbol where the first line saw it (bars at a slant to the line
  // shift it along lines further off), on the same module grid.
  const float probeStart = s.t0 + (static_cast<float>(result[kResultLeftX]) - 0.5f) * step;
  const float width = read.module * static_cast<float>(symbolModules(read.format));
  if (std::fabs(probeStart - tStart) > width / 2) return false;
  *foundStart = probeStart;
  if (!options_.symbolCheck) return true;
  // Each line shows the quiet zones on the luminance: a line that leaves a
  // longer symbol through the ends of its bars may see the quiet zone of a part
  // of it, the lines beside it do not.
  SymbolGrid grid;
  LuminanceEvidence e;
  return fitModuleGrid(probe_.row.data(), count, read.format, read.digits, result[kResultLeftX],
                       result[kResultRightX], &grid) &&
         gridFits(grid) &&
         luminanceEvidence(plane, direction, offset, s, grid, attempt.inverted, read.module, &e) &&
         e.quietZones;
}

bool FrameScanner::probeAttempts(const Plane& plane, int32_t direction, float offset,
                                 const Attempt& attempt, const LinearRead& read, float tStart,
                                 float t0, float t1, bool everyAttempt, float* foundStart) {
  // The attempt at hand first, then the read's own; a symbol of modules near a
  // pixel, or soft, shaded or curved, may show on another line only to another
  // of the luminance attempts.
  const Attempt attempts[] = {attempt,
                              {read.source, read.inverted},
                              {LineSource::kLuminance, attempt.inverted},
                              {LineSource::kSharpened, attempt.inverted},
                              {LineSource::kFine, attempt.inverted}};
  for (size_t k = 0; k < std::size(attempts); ++k) {
    const Attempt& a = attempts[k];
    const bool repeated = std::any_of(attempts, attempts + k, [&](const Attempt& b) {
      return b.source == a.source && b.inverted == a.inverted;
    });
    if (repeated || (k > 0 && !options_.rowBinarizer && !everyAttempt)) continue;
    if (probeAgrees(plane, direction, offset, a, read, tStart, t0, t1, foundStart)) return true;
  }
  return false;
}

int32_t FrameScanner::agreeingLines(const Plane& plane, int32_t direction, int32_t line,
                                    const Attempt& attempt, const LinearRead& read, float tStart,
                                    float* lowestOffset, float* highestOffset) {
  *lowestOffset = *highestOffset = lineOffset(line);
  if (options_.confirmRows <= 1) return 1;
  const LineDirection& d = directions_[direction];
  const float width = read.module * static_cast<float>(symbolModules(read.format));
  const float needed =
      std::max(static_cast<float>(options_.confirmSpread), kConfirmWidthShare * width);
  const int32_t gap = std::max(
      1, static_cast<int32_t>(std::ceil(needed / static_cast<float>(options_.lineSpacing))));
  // Lines a gap and two gaps away on either side, then a few between: at
  // modules near a pixel whether a line reads depends on where it crosses the
  // pixels, and a line that fails may have a neighbour that reads.
  int32_t probes[4 + 4 * kBetweenProbes + 6];
  int32_t probeCount = 0;
  for (int32_t k : {gap, 2 * gap}) {
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  const int32_t between = std::min(kBetweenProbes, gap - 1);
  for (int32_t j = 1; j <= between; ++j) {
    const int32_t k = gap + j * gap / (between + 1);
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  // Last, lines nearer than a gap: on a symbol not much taller than the gap,
  // two of them on either side of the read span the gap between them.
  for (int32_t k = gap - 1; k >= std::max(1, gap - kBetweenProbes); --k) {
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  // And half a gap and less on either side: a line read in the middle of bars
  // not much taller than the gap has its confirming lines on both sides.
  for (int32_t k : {gap / 2, gap / 4, 3 * gap / 4}) {
    if (k < 1 || k >= gap - kBetweenProbes) continue;
    probes[probeCount++] = line + k;
    probes[probeCount++] = line - k;
  }
  float lowest = lineOffset(line), highest = lowest;
  int32_t agreeing = 1;
  // The probe covers the symbol as this line saw it, with room for its quiet zones.
  const float tEnd = tStart + (read.endX - read.startX) * d.dx + (read.endY - read.startY) * d.dy;
  const float reach = (kQuietModules + 4) * read.module;
  const float t0 = std::min(tStart, tEnd) - reach;
  const float t1 = std::max(tStart, tEnd) + reach;
  auto confirmed = [&] { return agreeing >= options_.confirmRows && highest - lowest >= needed; };
  auto probeAt = [&](float offset) {
    float found = 0;
    if (!probeAttempts(plane, direction, offset, attempt, read, tStart, t0, t1, false, &found))
      return;
    ++agreeing;
    lowest = std::min(lowest, offset);
    highest = std::max(highest, offset);
  };
  for (int32_t p = 0; p < probeCount && !confirmed(); ++p) probeAt(lineOffset(probes[p]));
  // Agreeing lines whose spread falls short by less than a line's spacing:
  // lines just that much beyond the outermost of them.
  const float shortBy = needed - (highest - lowest);
  if (!confirmed() && agreeing >= options_.confirmRows && shortBy > 0 &&
      shortBy < static_cast<float>(options_.lineSpacing)) {
    const float low = lowest, high = highest;
    probeAt(high + shortBy);
    if (!confirmed()) probeAt(low - shortBy);
  }
  *lowestOffset = lowest;
  *highestOffset = highest;
  return agreeing;
}

bool FrameScanner::alreadyReported(const Plane& plane, const Attempt& attempt,
                                   const LinearRead& read, const FrameScan& out) {
  for (size_t i = 0; i < extents_.size(); ++i) {
    const LinearRead& known = out.symbols[i];
    if (known.format != read.format || known.digits != read.digits) continue;
    Extent& e = extents_[i];
    const LineDirection& d = directions_[e.direction];
    // The read's stretch along the known symbol's lines must mostly overlap its own.
    const float readStart = lineParameter(d, {read.startX, read.startY});
    const float readEnd = lineParameter(d, {read.endX, read.endY});
    const float overlap =
        std::min(std::max(readStart, readEnd), e.t1) - std::max(std::min(readStart, readEnd), e.t0);
    if (overlap < 0.5f * std::fabs(readEnd - readStart)) continue;
    const FramePoint centre{(read.startX + read.endX) / 2, (read.startY + read.endY) / 2};
    const float offset = tools::lineOffset(d, centre);
    // Near the lines known to read it (the read's line, at an angle to them,
    // crosses a range of them): the same bars. A band of lines across them may
    // fail to read (a scratch, glare, a fold, noise on the binarized frame), so
    // nearness is half the symbol's width, which two labels of one symbol
    // printed one above the other leave between their lines with their margins.
    const float width = known.module * static_cast<float>(symbolModules(known.format));
    const float near = std::max(static_cast<float>(options_.lineSpacing), width / 2);
    const float o0 = tools::lineOffset(d, {read.startX, read.startY});
    const float o1 = tools::lineOffset(d, {read.endX, read.endY});
    if (std::max(o0, o1) >= e.offset0 - near && std::min(o0, o1) <= e.offset1 + near) {
      e.offset0 = std::min(e.offset0, offset);
      e.offset1 = std::max(e.offset1, offset);
      return true;
    }
    // Two lines across one symbol, at different angles, meet or nearly meet.
    if (segmentDistance({known.startX, known.startY}, {known.endX, known.endY},
                        {read.startX, read.startY}, {read.endX, read.endY}) < width / 4) {
      return true;
    }
    // Beyond the lines known to read it: the bars must reach halfway, where
    // bars at a slant to the lines put the symbol between where the two reads
    // saw it.
    const float edge = offset < e.offset0 ? e.offset0 : e.offset1;
    const float reach = (kQuietModules + 4) * read.module;
    const float tHalfway = (lineParameter(d, {known.startX, known.startY}) + readStart) / 2;
    const float t0 = std::min({e.t0, readStart, readEnd}) - reach;
    const float t1 = std::max({e.t1, readStart, readEnd}) + reach;
    // The read's own attempt, then the known symbol's and the other luminance
    // attempts: the two reads may have come from different ones.
    float found = 0;
    if (!probeAttempts(plane, e.direction, (offset + edge) / 2, attempt, known, tHalfway, t0, t1,
                       true, &found)) {
      continue;
    }
    e.offset0 = std::min(e.offset0, offset);
    e.offset1 = std::max(e.offset1, offset);
    return true;
  }
  return false;
}

void FrameScanner::locateQr(const Plane& plane, Region region, FrameScan& out) {
  const int32_t w = plane.width;
  const int32_t h = plane.height;
  if (region == Region::kFlat && !flat_.empty()) {
    // Only what the frame's own pass could not see: the rest of the matrix cleared.
    const int32_t rowWords = matrixRowWords(w);
    for (int32_t y = 0; y < h; ++y) {
      const int32_t cellRow = y / BarMap::kCellHeight;
      for (int32_t c = 0; c < rowWords && c < flatColumns_; ++c) {
        if (!flat_[static_cast<size_t>(cellRow) * flatColumns_ + c])
          matrix_[static_cast<size_t>(y) * rowWords + c] = 0;
      }
    }
  }
  if (!mapBuilt_ && !options_.everyLine) {
    barMap_.build(matrix_.data(), w, h);
    mapBuilt_ = true;
  }
  QrPass pass;
  pass.luminance = plane.luminance;
  pass.width = w;
  pass.height = h;
  pass.pass = plane.pass;
  pass.matrix = matrix_.data();
  pass.map = mapBuilt_ ? &barMap_ : nullptr;
  // Where the pass goes on to the smoothed one, the closer scans wait for it:
  // on speckle they cost most and find least.
  pass.closer = !(plane.pass == PassKind{} && noisy_);
  pass.textured = static_cast<float>(busyCells_) >=
                  kTexturedShare * static_cast<float>(barMap_.columns(0) * barMap_.rows(0));
  qrSearch_.locate(pass, out);
}

FrameScan FrameScanner::scan(const GreyImage& frame) {
  FrameScan out = scanPasses(frame);
  turnDownPartsOfLongerSymbols(out);
  return out;
}

FrameScan FrameScanner::scanPasses(const GreyImage& frame) {
  FrameScan out;
  extents_.clear();
  flat_.clear();
  for (std::vector<uint8_t>& bars : plainBars_) bars.clear();
  flatCells_ = busyCells_ = 0;
  low_ = high_ = 0;
  stretchGain_ = smoothedGain_ = 0;
  if (frame.width < 1 || frame.height < 1 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
    return out;
  }
  const float area = static_cast<float>(frame.width) * static_cast<float>(frame.height);
  auto run = [&](const PassKind& pass, Region region) {
    // Decoding every line everywhere is asked for with no budget. The stretched
    // and the smoothed copy get half the frame's own: on a frame of bars
    // everywhere the second pass would spend it all again on the same bars, and
    // on the corpus half reads all that the whole budget reads (a quarter lost one).
    const float budget = options_.everyLine ? 1e12f : pass == PassKind{} ? area : 0.5f * area;
    ladderSamples_ = static_cast<int64_t>(kLadderShare * budget);
    fineSamples_ = static_cast<int64_t>(kFineShare * budget);
    mapBuilt_ = false;
    lineSamples_ = static_cast<int64_t>(kLineShare * budget);
    const Plane& plane = preparePlane(frame, pass);
    binarize(plane);
    if (options_.formats != 0 && scanLinear(plane, region, out)) return true;
    if (options_.qr) locateQr(plane, region, out);
    return options_.first && out.found();
  };
  // A noisy frame gets a smoothed pass should its own find nothing.
  if (options_.denoiseAbove > 0) out.noise = noiseLevel(frame);
  noisy_ = options_.denoiseAbove > 0 && out.noise >= static_cast<float>(options_.denoiseAbove);
  if (run(PassKind{}, Region::kWhole)) return out;
  if (out.found()) {
    // A symbol read: no smoothed pass follows, but the QR symbols of a noisy
    // frame are still found only on the smoothed copy, where speckle does not
    // fill the finder's table.
    if (noisy_ && options_.qr && !options_.first) {
      out.smoothTried = true;
      adjusted_ = frame.pixels;
      smoothFrame(adjusted_, frame.width, frame.height, smoothScratch_);
      const Plane& plane = preparePlane(frame, PassKind{false, true});
      binarize(plane);
      mapBuilt_ = false;
      locateQr(plane, Region::kWhole, out);
    }
    return out;
  }

  // The block binarizer leaves a block of small spread white, so a faint symbol
  // vanishes; spread the frame's range and look again. The stretch stops where
  // the frame's noise would reach that spread, or every flat area turns to
  // speckle. Range and noise are measured only for a frame the first pass could
  // not read.
  if (options_.stretchBelow > 0) out.dynamicRange = dynamicRange(frame, &low_, &high_);
  stretchGain_ = stretchGain(out.dynamicRange, out.noise);
  const bool room =
      options_.formats == 0 || options_.everyLine ||
      (flatCells_ >= kMinFlatCells &&
       static_cast<float>(flatCells_) >= kMinFlatShare * static_cast<float>(flat_.size()));
  if (options_.stretchBelow > 0 && out.dynamicRange < options_.stretchBelow &&
      stretchGain_ >= kMinStretchGain && room) {
    out.stretchTried = true;
    stretchContrast(frame.pixels, adjusted_, low_, high_, stretchGain_);
    if (run(PassKind{true, false}, options_.everyLine ? Region::kWhole : Region::kFlat) ||
        out.found()) {
      return out;
    }
  }
  // Noise turns the block binarizer's flat areas into speckle, where the finder
  // meets more false candidates than its table holds and bars lose their edges;
  // smooth (stretched too when the frame is faint) and look again.
  if (noisy_) {
    out.smoothTried = true;
    adjusted_ = frame.pixels;
    smoothFrame(adjusted_, frame.width, frame.height, smoothScratch_);
    const float gain = stretchGain(out.dynamicRange, out.noise * kSmoothedNoise);
    const bool stretch = options_.stretchBelow > 0 && out.dynamicRange < options_.stretchBelow &&
                         gain >= kMinStretchGain;
    if (stretch) stretchContrast(adjusted_, adjusted_, low_, high_, gain);
    smoothedGain_ = stretch ? gain : 0;
    // Bars the frame's own pass tried in vain on luminance get the smoothed
    // binarized copy only.
    run(PassKind{stretch, true},
        options_.everyLine || plainBars_[0].empty() ? Region::kWhole : Region::kNoBars);
  }
  return out;
}

float FrameScanner::stretchGain(int32_t range, float noise) {
  const float full = 255.0f / static_cast<float>(std::max(1, range));
  return noise > 0 ? std::min(full, kStretchNoiseLimit / noise) : full;
}

GreyImage FrameScanner::binarizedView(const GreyImage& frame, const PassKind& pass) {
  // The copy as the last scan of this frame made it.
  adjusted_ = frame.pixels;
  if (pass.smoothed) smoothFrame(adjusted_, frame.width, frame.height, smoothScratch_);
  if (pass.stretched) {
    stretchContrast(adjusted_, adjusted_, low_, high_,
                    pass.smoothed ? smoothedGain_ : stretchGain_);
  }
  const Plane& plane = preparePlane(frame, pass);
  binarize(plane);
  GreyImage view;
  view.width = frame.width;
  view.height = frame.height;
  view.pixels.assign(frame.pixels.size(), 255);
  const int32_t rowWords = matrixRowWords(frame.width);
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      if ((matrix_[static_cast<size_t>(y) * rowWords + (x >> 5)] >> (x & 31)) & 1)
        view.pixels[static_cast<size_t>(y) * frame.width + x] = 0;
    }
  }
  return view;
}

}  // namespace kelbar::tools
