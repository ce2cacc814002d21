#include "scan/pass_schedule.h"

#include <algorithm>

#include "scan/frame/frame_filters.h"
#include "scan/qr/qr_cells.h"
#include "scan/reads/longer_symbols.h"

namespace kelbar::scan {
namespace {

// The stretched pass needs room for a symbol where the frame's own pass saw
// nothing: flat cells of at least this share of the frame, and this many.
constexpr float kMinFlatShare = 0.02f;
constexpr int32_t kMinFlatCells = 4;
// A frame whose cells are busy nearly everywhere is texture or speckle: the
// finder's rejected pick there says nothing, and the turned frame is not tried.
constexpr float kTexturedShare = 0.5f;
constexpr float kBusyDensity = 0.15f;
// The stretch of a faint frame keeps its noise under this spread (grey levels
// of sigma after the gain), below the block binarizer's flat-block limit over
// the 4.6 sigma an 8 x 8 block of noise spans; a gain under the minimum is not
// worth a pass. Smoothing by 1 2 1 x 1 2 1 leaves 0.375 of the noise.
constexpr float kStretchNoiseLimit = 4.0f;
constexpr float kMinStretchGain = 1.5f;
constexpr float kSmoothedNoise = 0.375f;

}  // namespace

PassSchedule::PassSchedule(const ScanOptions& options)
    : options_(options),
      lineSets_(effortLineSets(options)),
      grid_(lineSets_.front().directions, lineSets_.front().lineSpacing),
      probe_(options_, sampler_),
      reported_(options_, grid_, probe_),
      confirmation_(options_, grid_, probe_, reported_),
      reader_(options_, grid_, sampler_, confirmation_, reported_),
      planner_(grid_),
      qrSearch_(options) {
  for (const LineSet& set : lineSets_)
    setDirections_.push_back(grid_.addDirections(set.directions));
  useLineSet(lineSets_.size() - 1);
}

void PassSchedule::useLineSet(size_t set) {
  const LineSet& lines = lineSets_[set];
  grid_.spacing = std::max(1, lines.lineSpacing);
  grid_.planned = setDirections_[set];
  options_.rowBinarizer = lines.rowBinarizer;
  options_.sharpen = lines.sharpen;
  options_.inverted = lines.inverted;
}

void PassSchedule::copyFrame(const Frame& frame) {
  adjusted_.assign(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height);
}

void PassSchedule::startPass(const Frame& frame, const PassKind& pass) {
  const bool adjusted = pass.stretched || pass.smoothed;
  plane_.start(adjusted ? adjusted_.data() : frame.pixels, frame.width, frame.height, pass);
}

void PassSchedule::mapCells() {
  if (options_.everyLine || plane_.mapBuilt()) return;
  plane_.buildMap();
  const BarMap& map = plane_.map();
  busyCells_ = 0;
  for (int32_t r = 0; r < map.rows(0); ++r) {
    for (int32_t c = 0; c < map.columns(0); ++c)
      busyCells_ += map.cell(0, c, r).density >= kBusyDensity;
  }
}

bool PassSchedule::scanLines(Region region, FrameScan& out) {
  if (!options_.everyLine) {
    mapCells();
    const BarMap& map = plane_.map();
    if (region == Region::kWhole && plane_.pass == PassKind{}) {
      // Where the frame's own binarization saw nothing, for the stretched pass.
      out.barCells = map.barCells();
      own_.record(map);
    }
  }
  // The lower efforts' lines first, then the pass's own: more effort never
  // reads less. Each set has the pass's budget, as the effort it belongs to
  // has: a frame of bars everywhere costs each of them as much.
  bool done = false;
  for (size_t set = 0; set < lineSets_.size() && !done; ++set) {
    useLineSet(set);
    reader_.setBudget(passPixels_);
    planner_.plan(plane_.width, plane_.height, options_.everyLine, plane_.map(), region, own_);
    done = reader_.readAll(plane_, planner_, out);
  }
  useLineSet(lineSets_.size() - 1);
  return done;
}

void PassSchedule::locateQr(FrameScan& out) {
  // The whole matrix, in the stretched pass too: there a faint symbol's
  // modules were speckle, not flat paper, to the frame's own pass.
  mapCells();
  const BarMap& map = plane_.map();
  QrPass pass;
  pass.luminance = plane_.luminance;
  pass.width = plane_.width;
  pass.height = plane_.height;
  pass.pass = plane_.pass;
  pass.matrix = plane_.matrix();
  pass.map = plane_.mapBuilt() ? &map : nullptr;
  // Where the pass goes on to the smoothed one, the closer scans wait for it:
  // on speckle they cost most and find least.
  pass.closer = !(plane_.pass == PassKind{} && noisy_);
  pass.textured = static_cast<float>(busyCells_) >=
                  kTexturedShare * static_cast<float>(map.columns(0) * map.rows(0));
  qrSearch_.locate(pass, out);
}

bool PassSchedule::run(const Frame& frame, const PassKind& pass, Region region, float pixels,
                       bool linear, FrameScan& out) {
  passPixels_ = pixels;
  startPass(frame, pass);
  const bool lines = linear && options_.formats != 0;
  if (options_.first || !options_.qr) {
    if (lines && scanLines(region, out)) return true;
    if (options_.qr) locateQr(out);
    return options_.first && out.found();
  }
  // Every symbol wanted: the QR search first, so that the lines need not cross
  // the symbols it found.
  locateQr(out);
  if (lines) {
    if (plane_.mapBuilt()) clearQrSymbolCells(out.qrSymbols, plane_.map());
    scanLines(region, out);
  }
  return false;
}

FrameScan PassSchedule::scan(const Frame& frame) {
  FrameScan out = scanPasses(frame);
  turnDownPartsOfLongerSymbols(out);
  return out;
}

FrameScan PassSchedule::scanPasses(const Frame& frame) {
  FrameScan out;
  reported_.clear();
  own_.clear();
  busyCells_ = 0;
  low_ = high_ = 0;
  stretchGain_ = smoothedGain_ = 0;
  if (frame.pixels == nullptr || frame.width < 1 || frame.height < 1) return out;
  const float area = static_cast<float>(frame.width) * static_cast<float>(frame.height);
  // Decoding every line everywhere is asked for with no budget. The stretched
  // and the smoothed copy get half the frame's own: on a frame of bars
  // everywhere the second pass would spend it all again on the same bars, and
  // on the corpus half reads all that the whole budget reads (a quarter lost one).
  auto budget = [&](const PassKind& pass) {
    return options_.everyLine ? 1e12f : pass == PassKind{} ? area : 0.5f * area;
  };
  // A noisy frame gets a smoothed pass, a faint one a stretched pass. Which of
  // them the QR search gets depends on the frame alone, not on what an effort
  // found before (so that more effort never finds fewer QR symbols); the lines
  // are decoded again only where no 1D symbol was read.
  if (options_.denoiseAbove > 0) out.noise = noiseLevel(frame.pixels, frame.width, frame.height);
  noisy_ = options_.denoiseAbove > 0 && out.noise >= static_cast<float>(options_.denoiseAbove);
  if (run(frame, PassKind{}, Region::kWhole, budget(PassKind{}), true, out)) return out;

  // The block binarizer leaves a block of small spread white, so a faint symbol
  // vanishes; spread the frame's range and look again. The stretch stops where
  // the frame's noise would reach that spread, or every flat area turns to
  // speckle. The range is measured where a pass may follow: for the QR search
  // on every frame, for the lines where no 1D symbol was read.
  if (options_.stretchBelow > 0 && (options_.qr || out.symbols.empty()))
    out.dynamicRange = dynamicRange(frame.pixels, frame.width, frame.height, &low_, &high_);
  stretchGain_ = stretchGain(out.dynamicRange, out.noise);
  const bool room =
      options_.formats == 0 || options_.everyLine ||
      (own_.flatCells() >= kMinFlatCells &&
       static_cast<float>(own_.flatCells()) >= kMinFlatShare * static_cast<float>(own_.cells()));
  if (options_.stretchBelow > 0 && out.dynamicRange < options_.stretchBelow &&
      stretchGain_ >= kMinStretchGain) {
    const bool linear = out.symbols.empty() && room;
    if (linear || options_.qr) {
      out.stretchTried = true;
      stretchContrast(frame.pixels, static_cast<size_t>(frame.width) * frame.height, adjusted_,
                      low_, high_, stretchGain_);
      const PassKind stretched{true, false};
      if (run(frame, stretched, options_.everyLine ? Region::kWhole : Region::kFlat,
              budget(stretched), linear, out)) {
        return out;
      }
    }
  }
  // Noise turns the block binarizer's flat areas into speckle, where the finder
  // meets more false candidates than its table holds and bars lose their edges;
  // smooth (stretched too when the frame is faint) and look again.
  const bool linear = out.symbols.empty();
  if (noisy_ && (linear || options_.qr)) {
    out.smoothTried = true;
    copyFrame(frame);
    smoothFrame(adjusted_, frame.width, frame.height, smoothScratch_);
    const float gain = stretchGain(out.dynamicRange, out.noise * kSmoothedNoise);
    const bool stretch = options_.stretchBelow > 0 && out.dynamicRange < options_.stretchBelow &&
                         gain >= kMinStretchGain;
    if (stretch) stretchContrast(adjusted_.data(), adjusted_.size(), adjusted_, low_, high_, gain);
    smoothedGain_ = stretch ? gain : 0;
    // Bars the frame's own pass tried in vain on luminance get the smoothed
    // binarized copy only.
    const PassKind smoothed{stretch, true};
    run(frame, smoothed,
        options_.everyLine || !own_.barsRecorded() ? Region::kWhole : Region::kNoBars,
        budget(smoothed), linear, out);
  }
  return out;
}

float PassSchedule::stretchGain(int32_t range, float noise) {
  const float full = 255.0f / static_cast<float>(std::max(1, range));
  // Under one step the estimate cannot tell noise from none, nor does it see a
  // pattern that repeats along the rows or the columns: the gain allows for a step.
  return noise < 0 ? full : std::min(full, kStretchNoiseLimit / std::max(noise, kNoiseStep));
}

std::vector<uint8_t> PassSchedule::binarizedView(const Frame& frame, const PassKind& pass) {
  // The copy as the last scan of this frame made it.
  copyFrame(frame);
  if (pass.smoothed) smoothFrame(adjusted_, frame.width, frame.height, smoothScratch_);
  if (pass.stretched) {
    stretchContrast(adjusted_.data(), adjusted_.size(), adjusted_, low_, high_,
                    pass.smoothed ? smoothedGain_ : stretchGain_);
  }
  startPass(frame, pass);
  return plane_.view();
}

}  // namespace kelbar::scan
