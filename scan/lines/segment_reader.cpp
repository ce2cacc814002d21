#include "scan/lines/segment_reader.h"

#include <algorithm>
#include <cmath>

#include "oned/upc_ean_reader.h"

namespace kelbar::scan {
namespace {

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
// Reads looked at on one stretch of line, symbols and reads turned down alike.
constexpr int32_t kMaxReadsPerRow = 8;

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

}  // namespace

void SegmentReader::setBudget(float pixels) {
  ladderSamples_ = static_cast<int64_t>(kLadderShare * pixels);
  fineSamples_ = static_cast<int64_t>(kFineShare * pixels);
  lineSamples_ = static_cast<int64_t>(kLineShare * pixels);
}

bool SegmentReader::readAll(const PassFrame& plane, const LinePlanner& planner, FrameScan& out) {
  for (const Segment& segment : planner.segments()) {
    if (lineSamples_ <= 0) break;
    const size_t symbols = out.symbols.size();
    if (readOutsideSymbols(plane, planner, segment, out)) return true;
    // Each symbol read leaves the rest of the lines half of what they had
    // left: a frame seldom holds another, and one that holds several shows
    // them among its strongest bars, which come first.
    if (out.symbols.size() > symbols) {
      lineSamples_ /= 2;
      ladderSamples_ /= 2;
      fineSamples_ /= 2;
    }
  }
  return false;
}

bool SegmentReader::readOutsideSymbols(const PassFrame& plane, const LinePlanner& planner,
                                       const Segment& segment, FrameScan& out) {
  // Stretches inside a symbol already reported would only read it again: the
  // segment is cut around each, and the pieces decoded where bars of their
  // own lead them.
  const std::vector<std::pair<float, float>>& pieces =
      reported_.outside(segment.direction, segment.line, segment.t0, segment.t1, out);
  const bool cut =
      pieces.size() != 1 || pieces[0].first != segment.t0 || pieces[0].second != segment.t1;
  for (const auto& [from, to] : pieces) {
    if (cut && !planner.crossesOtherBars(segment.direction, segment.line, from, to, reported_, out))
      continue;
    Segment piece = segment;
    piece.t0 = from;
    piece.t1 = to;
    if (read(plane, piece, out)) return true;
  }
  return false;
}

bool SegmentReader::read(const PassFrame& plane, const Segment& segment, FrameScan& out) {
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
  const int32_t fineStep = std::max(
      1, static_cast<int32_t>(std::lround(kFineLadderPixels / static_cast<float>(grid_.spacing))));
  const bool fineLine = !ladderLine && small && segment.line % fineStep == 0;
  int64_t& retrySamples = fineLine ? fineSamples_ : ladderSamples_;
  const bool luminance = options_.rowBinarizer && (ladderLine || fineLine) && segment.ladder &&
                         (options_.everyLine || segment.cells >= kLuminanceCells);
  const LineSource sources[kLineSources] = {LineSource::kMatrix, LineSource::kLuminance,
                                            LineSource::kSharpened, LineSource::kFine};
  line_.luminanceCount = 0;
  const LineDirection& d = grid_.directions[segment.direction];
  const float offset = grid_.offset(segment.line);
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
        if (!sampler_.fill(plane, d, offset, s, attempt, line_)) continue;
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

SegmentReader::Outcome SegmentReader::decodeRowReads(const PassFrame& plane, int32_t direction,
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
    if (confirmation_.judge(plane, direction, line, s, attempt, line_.row.data(), result, out)) {
      if (options_.first) return Outcome::kDone;
      outcome = Outcome::kRead;
      from = last;
    } else {
      from = std::max(from + 1, first + 1);
    }
  }
  return outcome;
}

}  // namespace kelbar::scan
