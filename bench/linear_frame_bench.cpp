// The scanner's whole-frame 1D path against ZBar's zbar_scan_image on the same
// frames: ZBar as it scans by default (every row and every column), and ZBar
// told to scan about as many rows as the path may decode. Both read only the
// four UPC/EAN formats. Timed on the barcode frame of each size, and on a set
// of frames of every format at several scales and noise levels, where
// each side's reads are counted.
#include <benchmark/benchmark.h>
#include <zbar.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "frames.h"
#include "linear_path_options.h"
#include "ratios.h"
#include "tests/oned/upc_ean_row_generator.h"

namespace kelbar {
namespace bench {

namespace {

struct LabelledFrame {
  Frame frame;
  std::string digits;  // what a correct read gives, check digit included
};

// A symbol of the row generator's module runs across the middle third of the
// frame's height, each pixel shaded by how much of it the bars cover (so module
// widths need not be whole pixels), under light that falls off downwards, with
// noise.
LabelledFrame drawLinearFrame(UpcEanSymbology symbology, const std::string& digits,
                              float modulePixels, int32_t noise, FrameSize size,
                              std::mt19937& random) {
  const std::vector<int32_t> runs = upcEanModuleRuns(symbology, digits);
  int32_t modules = 0;
  for (int32_t r : runs) modules += r;
  const float left = 0.5f * (static_cast<float>(size.width) - modulePixels * modules);
  std::vector<float> cover(size.width, 0.0f);
  float edge = left;
  for (size_t k = 0; k < runs.size(); ++k) {
    const float end = edge + modulePixels * runs[k];
    if (k % 2 == 0) {
      for (int32_t x = std::max(0, static_cast<int32_t>(edge));
           x < std::min(size.width, static_cast<int32_t>(end) + 1); ++x) {
        cover[x] += std::max(0.0f, std::min(end, x + 1.0f) - std::max(edge, static_cast<float>(x)));
      }
    }
    edge = end;
  }
  LabelledFrame labelled{{size.width, size.height, {}}, upcEanWithCheckDigit(symbology, digits)};
  labelled.frame.pixels.resize(static_cast<size_t>(size.width) * size.height);
  for (int32_t y = 0; y < size.height; ++y) {
    const bool bars = y >= size.height / 3 && y < 2 * size.height / 3;
    const float light = 1.0f - 0.35f * static_cast<float>(y) / static_cast<float>(size.height);
    for (int32_t x = 0; x < size.width; ++x) {
      const float ink = bars ? cover[x] : 0.0f;
      const int32_t jitter =
          noise > 0 ? static_cast<int32_t>(random() % (2 * noise + 1)) - noise : 0;
      const int32_t value = static_cast<int32_t>(light * (210.0f - 170.0f * ink)) + jitter;
      labelled.frame.pixels[static_cast<size_t>(y) * size.width + x] =
          static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
  }
  return labelled;
}

// The benchmarks' barcode frame and the number its symbol holds.
LabelledFrame barcodeFrame(FrameSize size) {
  return {makeFrame(FrameContent::kBarcode, size), "5901234123457"};
}

// Every format, at module widths from 1.5 to 4.5 pixels, with noise of up to
// +-24 grey levels; plus the barcode frame of the same size.
std::vector<LabelledFrame> frameSet(FrameSize size) {
  std::vector<LabelledFrame> set;
  std::mt19937 random(7);
  const struct {
    UpcEanSymbology symbology;
    const char* digits;
  } symbols[] = {{UpcEanSymbology::kEan13, "400638133393"},
                 {UpcEanSymbology::kUpcA, "03600029145"},
                 {UpcEanSymbology::kEan8, "9638507"},
                 {UpcEanSymbology::kUpcE, "0425261"}};
  for (const auto& symbol : symbols) {
    for (const float modulePixels : {1.5f, 2.3f, 3.0f, 4.5f}) {
      for (const int32_t noise : {4, 24}) {
        set.push_back(
            drawLinearFrame(symbol.symbology, symbol.digits, modulePixels, noise, size, random));
      }
    }
  }
  set.push_back(barcodeFrame(size));
  return set;
}

// The barcode frame, a frame of random texture (no symbol: every row is
// decoded in both directions and nothing is read), or the set.
enum class LinearFrames { kBarcode, kRandom, kBlank, kSet };

const char* linearFramesName(LinearFrames frames) {
  switch (frames) {
    case LinearFrames::kBarcode: return "barcode";
    case LinearFrames::kRandom: return "random";
    case LinearFrames::kBlank: return "blank";
    case LinearFrames::kSet: return "set";
  }
  return "?";
}

std::vector<LabelledFrame> framesFor(FrameSize size, LinearFrames frames) {
  switch (frames) {
    case LinearFrames::kBarcode: return {barcodeFrame(size)};
    case LinearFrames::kRandom: return {{makeFrame(FrameContent::kRandom, size), ""}};
    case LinearFrames::kBlank: return {{makeFrame(FrameContent::kBlank, size), ""}};
    case LinearFrames::kSet: return frameSet(size);
  }
  return {};
}

// How many lines ZBar scans: its default (every row and every column), or
// about `rows` rows and `columns` columns evenly spread.
struct ZbarLines {
  bool all = true;
  int32_t rows = 0;
  int32_t columns = 0;
};

// ZBar with the four UPC/EAN decoders on and everything else off.
class ZbarScanner {
 public:
  ZbarScanner(const ZbarLines& lines, FrameSize size)
      : scanner_(zbar::zbar_image_scanner_create()) {
    using namespace zbar;
    zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_UPCA, ZBAR_EAN8, ZBAR_UPCE}) {
      zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, 1);
    }
    if (!lines.all) {
      // X density spaces the columns, Y density the rows; 0 scans none.
      const auto spacing = [](int32_t lines, int32_t extent) {
        return lines > 0 ? std::max(1, extent / (lines + 1)) : 0;
      };
      zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_X_DENSITY,
                                    spacing(lines.columns, size.width));
      zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_Y_DENSITY,
                                    spacing(lines.rows, size.height));
    }
  }
  ~ZbarScanner() { zbar::zbar_image_scanner_destroy(scanner_); }
  ZbarScanner(const ZbarScanner&) = delete;
  ZbarScanner& operator=(const ZbarScanner&) = delete;

  // Whether a symbol with exactly these digits was read (ZBar may give a
  // UPC-A as its 13-digit EAN form).
  bool reads(const Frame& frame, const std::string& digits) {
    using namespace zbar;
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(frame.width),
                        static_cast<unsigned>(frame.height));
    zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);
    bool read = false;
    if (zbar_scan_image(scanner_, image) > 0) {
      for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s)) {
        const std::string data = zbar_symbol_get_data(s);
        read = read || data == digits || data == "0" + digits;
      }
    }
    zbar_image_destroy(image);
    return read;
  }

 private:
  zbar::zbar_image_scanner_t* scanner_;
};

void reportReads(benchmark::State& state, int32_t reads, size_t frames) {
  state.counters["read"] = reads;
  state.counters["frames"] = static_cast<double>(frames);
}

void scanWithPath(benchmark::State& state, FrameSize size, LinearFrames which, bool whole) {
  const std::vector<LabelledFrame> frames = framesFor(size, which);
  scan::Scanner scanner(whole ? wholeLinearPathOptions() : linearPathOptions());
  int32_t reads = 0;
  int64_t lines = 0;
  for (auto _ : state) {
    reads = 0;
    lines = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i].frame;
      const scan::FrameScan scan = scanner.scan({f.pixels.data(), f.width, f.height, f.width});
      reads += !scan.symbols.empty() && scan.symbols[0].digits == frames[i].digits ? 1 : 0;
      lines += static_cast<int64_t>(scan.lines.size());
    }
    benchmark::DoNotOptimize(reads);
  }
  reportReads(state, reads, frames.size());
  state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(frames.size());
}

void scanWithZbar(benchmark::State& state, FrameSize size, LinearFrames which, ZbarLines lines) {
  const std::vector<LabelledFrame> frames = framesFor(size, which);
  ZbarScanner zbar(lines, size);
  int32_t reads = 0;
  for (auto _ : state) {
    reads = 0;
    for (const LabelledFrame& f : frames) reads += zbar.reads(f.frame, f.digits) ? 1 : 0;
    benchmark::DoNotOptimize(reads);
  }
  reportReads(state, reads, frames.size());
  if (!lines.all) {
    state.counters["rows"] = lines.rows;
    state.counters["columns"] = lines.columns;
  }
}

// The upright pass on the barcode frame and on the set, against ZBar by
// default and at the same rows; goals at the goal size: at most 0.02 and a
// third of ZBar's time.
void registerUprightPathBenchmarks(FrameSize size) {
  const bool goals = isGoalSize(size);
  for (const LinearFrames which : {LinearFrames::kBarcode, LinearFrames::kSet}) {
    const std::string on = "/" + std::string(linearFramesName(which)) + "/" + sizeName(size);
    ZbarLines sameRows;
    sameRows.all = false;
    sameRows.rows = size.height / linearPathOptions().lineSpacing;
    benchmark::RegisterBenchmark(("linearFramePath" + on).c_str(), scanWithPath, size, which,
                                 false);
    benchmark::RegisterBenchmark(("zbarScanImage" + on).c_str(), scanWithZbar, size, which,
                                 ZbarLines());
    benchmark::RegisterBenchmark(("zbarScanImageRows" + on).c_str(), scanWithZbar, size, which,
                                 sameRows);
    registerRatio({"linear path / zbar_scan_image default" + on, "linearFramePath" + on,
                   "zbarScanImage" + on, goals ? 0.02 : 0});
    registerRatio({"linear path / zbar_scan_image same rows" + on, "linearFramePath" + on,
                   "zbarScanImageRows" + on, goals ? 1.0 / 3 : 0});
  }
}

// The whole 1D path on frames without a symbol, where every pass runs and
// reads nothing, against ZBar by default and on rows and columns at the path's
// line spacing: the path looks at lines of every direction that far apart
// (decoding only those that cross cells of bars, none on these frames), so ZBar
// covers the frame as densely along its two directions. Goals at the goal size
// on random texture: at most 0.02 and half of ZBar's time.
void registerWholePathBenchmarks(FrameSize size) {
  const bool goals = isGoalSize(size);
  for (const LinearFrames which : {LinearFrames::kRandom, LinearFrames::kBlank}) {
    const std::string on = "/" + std::string(linearFramesName(which)) + "/" + sizeName(size);
    const bool goal = goals && which == LinearFrames::kRandom;
    ZbarLines sameLines;
    sameLines.all = false;
    sameLines.rows = size.height / wholeLinearPathOptions().lineSpacing;
    sameLines.columns = size.width / wholeLinearPathOptions().lineSpacing;
    benchmark::RegisterBenchmark(("wholeLinearPath" + on).c_str(), scanWithPath, size, which, true);
    benchmark::RegisterBenchmark(("zbarScanImage" + on).c_str(), scanWithZbar, size, which,
                                 ZbarLines());
    benchmark::RegisterBenchmark(("zbarScanImageLines" + on).c_str(), scanWithZbar, size, which,
                                 sameLines);
    registerRatio({"whole linear path / zbar_scan_image default" + on, "wholeLinearPath" + on,
                   "zbarScanImage" + on, goal ? 0.02 : 0});
    registerRatio({"whole linear path / zbar_scan_image same spacing" + on, "wholeLinearPath" + on,
                   "zbarScanImageLines" + on, goal ? 0.5 : 0});
  }
}

bool registerLinearFrameBenchmarks() {
  for (const FrameSize size : kFrameSizes) {
    registerUprightPathBenchmarks(size);
    registerWholePathBenchmarks(size);
  }
  return true;
}

const bool kLinearFrameBenchmarksRegistered = registerLinearFrameBenchmarks();

}  // namespace

}  // namespace bench
}  // namespace kelbar
