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
#include "ratios.h"
#include "tests/oned/upc_ean_row_generator.h"
#include "tools/scan/frame_scanner.h"

namespace kelbar {
namespace bench {

namespace {

constexpr FrameSize kGoalSize = {1280, 720};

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

std::vector<LabelledFrame> framesFor(FrameSize size, bool wholeSet) {
  return wholeSet ? frameSet(size) : std::vector<LabelledFrame>{barcodeFrame(size)};
}

// ZBar with the four UPC/EAN decoders on and everything else off; rowsOnly
// scans only about `rows` rows and no columns, else its default density.
class ZbarScanner {
 public:
  ZbarScanner(bool rowsOnly, int32_t rows, int32_t height)
      : scanner_(zbar::zbar_image_scanner_create()) {
    using namespace zbar;
    zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_UPCA, ZBAR_EAN8, ZBAR_UPCE}) {
      zbar_image_scanner_set_config(scanner_, type, ZBAR_CFG_ENABLE, 1);
    }
    if (rowsOnly) {
      zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_X_DENSITY, 0);
      zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_Y_DENSITY,
                                    std::max(1, height / (rows + 1)));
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

// The scanner itself, held to its upright 1D pass: the frame block binarized,
// its rows decoded where its cells show bars, decodeRow in all formats with the
// mirrored retry, and a read kept once a second row agrees; no other direction,
// no QR search and no retries.
tools::ScanOptions linearPathOptions() {
  tools::ScanOptions options;
  options.qr = false;
  options.directions = 1;
  options.rowBinarizer = false;
  options.inverted = false;
  options.stretchBelow = 0;
  options.denoiseAbove = 0;
  options.sharpen = false;
  return options;
}

void scanWithPath(benchmark::State& state, FrameSize size, bool wholeSet) {
  std::vector<LabelledFrame> frames = framesFor(size, wholeSet);
  std::vector<tools::GreyImage> images(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    images[i].width = frames[i].frame.width;
    images[i].height = frames[i].frame.height;
    images[i].pixels = std::move(frames[i].frame.pixels);
  }
  tools::FrameScanner scanner(linearPathOptions());
  int32_t reads = 0;
  int64_t lines = 0;
  for (auto _ : state) {
    reads = 0;
    lines = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      const tools::FrameScan scan = scanner.scan(images[i]);
      reads += !scan.symbols.empty() && scan.symbols[0].digits == frames[i].digits ? 1 : 0;
      lines += static_cast<int64_t>(scan.lines.size());
    }
    benchmark::DoNotOptimize(reads);
  }
  reportReads(state, reads, frames.size());
  state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(frames.size());
}

void scanWithZbar(benchmark::State& state, FrameSize size, bool wholeSet, bool rowsOnly) {
  const std::vector<LabelledFrame> frames = framesFor(size, wholeSet);
  ZbarScanner zbar(rowsOnly, size.height / linearPathOptions().lineSpacing, size.height);
  int32_t reads = 0;
  for (auto _ : state) {
    reads = 0;
    for (const LabelledFrame& f : frames) reads += zbar.reads(f.frame, f.digits) ? 1 : 0;
    benchmark::DoNotOptimize(reads);
  }
  reportReads(state, reads, frames.size());
}

bool registerLinearFrameBenchmarks() {
  for (const FrameSize size : kFrameSizes) {
    const bool goals = size.width == kGoalSize.width && size.height == kGoalSize.height;
    for (const bool wholeSet : {false, true}) {
      const std::string on = std::string(wholeSet ? "/set" : "/barcode") + "/" + sizeName(size);
      benchmark::RegisterBenchmark(("linearFramePath" + on).c_str(), scanWithPath, size, wholeSet);
      benchmark::RegisterBenchmark(("zbarScanImage" + on).c_str(), scanWithZbar, size, wholeSet,
                                   false);
      benchmark::RegisterBenchmark(("zbarScanImageRows" + on).c_str(), scanWithZbar, size, wholeSet,
                                   true);
      registerRatio({"zbar_scan_image default / linear path" + on, "zbarScanImage" + on,
                     "linearFramePath" + on, 0, goals ? 50.0 : 0});
      registerRatio({"zbar_scan_image same rows / linear path" + on, "zbarScanImageRows" + on,
                     "linearFramePath" + on, 0, goals ? 3.0 : 0});
    }
  }
  return true;
}

const bool kLinearFrameBenchmarksRegistered = registerLinearFrameBenchmarks();

}  // namespace

}  // namespace bench
}  // namespace kelbar
