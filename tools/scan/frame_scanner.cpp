#include "tools/scan/frame_scanner.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "binarizer/binarizer.h"
#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "oned/upc_ean_reader.h"
#include "qrcode/finder_pattern_finder.h"
#include "tools/scan/image_filters.h"

namespace kelbar::tools {
namespace {

// Rows probed to confirm a 1D read are at least the read's width over this apart.
constexpr int32_t kConfirmWidthDivisor = 6;
// Sharpening a noisy frame only sharpens its noise.
constexpr float kSharpenMaxNoise = 4.0f;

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

namespace {

std::string readDigits(const int32_t* result) {
  std::string digits;
  for (int32_t i = 0; i < symbolDigitCount(result[kResultFormat]); ++i)
    digits += static_cast<char>('0' + result[kResultDigits + i]);
  return digits;
}

// The frame pixel that a point of a scanned copy's row shows.
void toFrame(const PassKind& pass, int32_t frameWidth, int32_t x, int32_t line, int32_t* fx,
             int32_t* fy) {
  if (pass.rotated) {
    *fx = frameWidth - 1 - line;
    *fy = x;
  } else {
    *fx = x;
    *fy = line;
  }
}

}  // namespace

void FrameScanner::prepareSource(const GreyImage& frame, const PassKind& pass, int32_t low,
                                 int32_t high) {
  if (!pass.stretched && !pass.smoothed && !pass.sharpened) return;
  adjusted_ = frame.pixels;
  if (pass.stretched) stretchContrast(adjusted_, low, high);
  if (pass.smoothed) smoothFrame(adjusted_, frame.width, frame.height);
  if (pass.sharpened) sharpenFrame(adjusted_, frame.width, frame.height);
}

void FrameScanner::preparePlane(const GreyImage& frame, const PassKind& pass, Plane& plane) {
  const uint8_t* source =
      pass.stretched || pass.smoothed || pass.sharpened ? adjusted_.data() : frame.pixels.data();
  plane.pass = pass;
  if (!pass.rotated) {
    plane.luminance = source;
    plane.width = frame.width;
    plane.height = frame.height;
    return;
  }
  rotated_.resize(frame.pixels.size());
  // The whole frame, from its top-right sample: frame columns become rows.
  copyRotated(source, rotated_.data(), frame.width - 1, frame.width, frame.height, frame.width);
  plane.luminance = rotated_.data();
  plane.width = frame.height;
  plane.height = frame.width;
}

void FrameScanner::binarize(const Plane& plane) {
  blockScratch_.resize(
      std::max<size_t>(1, static_cast<size_t>(plane.width >> 3) * (plane.height >> 3)));
  matrix_.resize(static_cast<size_t>(matrixRowWords(plane.width)) * plane.height);
  row_.resize(plane.width);
  binarizeEntireImage(plane.width, plane.height, plane.luminance, blockScratch_.data(),
                      matrix_.data());
}

bool FrameScanner::fetchAndDecode(const Plane& plane, RowSource source, int32_t y,
                                  int32_t* result) {
  if (source == RowSource::kBlockBinarizer) {
    getMatrixRow(matrix_.data(), plane.width, y, row_.data());
  } else {
    binarizeRow(plane.width, plane.luminance, y * plane.width, 1, row_.data());
  }
  return decodeRow(row_.data(), plane.width, options_.formats, true, result);
}

bool FrameScanner::scanLines(const Plane& plane, RowSource source, int32_t frameWidth,
                             FrameScan& out) {
  const int32_t h = plane.height;
  const int32_t count = options_.rows <= 0 ? h : std::min(options_.rows, h);
  const int32_t step = options_.rows <= 0 ? 1 : std::max(1, h / (count + 1));
  const int32_t middle = h / 2;

  // Reads so far in this pass, by format and digits, with the rows that gave them.
  struct Tally {
    int32_t format;
    std::string digits;
    std::vector<int32_t> rows;
  };
  std::vector<Tally> tallies;
  auto record = [&](const int32_t* result, int32_t y) -> Tally& {
    const std::string digits = readDigits(result);
    for (Tally& t : tallies) {
      if (t.format == result[kResultFormat] && t.digits == digits) {
        if (std::find(t.rows.begin(), t.rows.end(), y) == t.rows.end()) t.rows.push_back(y);
        return t;
      }
    }
    tallies.push_back({result[kResultFormat], digits, {y}});
    return tallies.back();
  };
  auto scanLine = [&](int32_t y, int32_t* result) {
    out.lines.push_back({plane.pass, source, y});
    return fetchAndDecode(plane, source, y, result);
  };

  int32_t scanned = 0;
  for (int32_t i = 0; scanned < count && i < 2 * h + 2; ++i) {
    const int32_t offset = ((i + 1) / 2) * step;
    const int32_t y = (i & 1) == 0 ? middle + offset : middle - offset;
    if (y < 0 || y >= h) continue;
    ++scanned;
    int32_t result[kRowDecodeResultSize];
    if (!scanLine(y, result)) continue;
    LinearRead read;
    read.format = result[kResultFormat];
    read.digits = readDigits(result);
    read.pass = plane.pass;
    read.source = source;
    read.line = y;
    toFrame(plane.pass, frameWidth, result[kResultLeftX], y, &read.startX, &read.startY);
    toFrame(plane.pass, frameWidth, result[kResultRightX], y, &read.endX, &read.endY);

    Tally* tally = &record(result, y);
    // Probe rows either side until enough of them agree. The distance grows with
    // the symbol's width: a line of printed text can hold a valid UPC-E over a few
    // pixels of height, a real symbol's bars are far taller than a sixth of its width.
    const int32_t width = std::abs(result[kResultRightX] - result[kResultLeftX]);
    const int32_t gap = std::max({1, options_.confirmGap, width / kConfirmWidthDivisor});
    // Only rows that far from this one count, also rows the scan itself read.
    auto agreeing = [&](const Tally& t) {
      return 1 + static_cast<int32_t>(std::count_if(t.rows.begin(), t.rows.end(), [&](int32_t r) {
               return std::abs(r - y) >= gap;
             }));
    };
    // A sharpened copy also sharpens artefacts: its reads need one more row.
    const int32_t required =
        options_.confirmRows + (plane.pass.sharpened && options_.confirmRows > 1 ? 1 : 0);
    const int32_t probes[4] = {y + gap, y - gap, y + 2 * gap, y - 2 * gap};
    for (int32_t p = 0; p < 4 && agreeing(*tally) < required; ++p) {
      const int32_t probe = probes[p];
      if (probe < 0 || probe >= h) continue;
      int32_t again[kRowDecodeResultSize];
      if (!scanLine(probe, again)) continue;
      const size_t index = static_cast<size_t>(tally - tallies.data());
      record(again, probe);
      tally = &tallies[index];  // recording may have moved the tallies
    }
    read.agreeingRows = agreeing(*tally);
    if (read.agreeingRows >= required) {
      out.symbols.push_back(read);
      return true;
    }
    const bool known = std::any_of(
        out.unconfirmed.begin(), out.unconfirmed.end(),
        [&](const LinearRead& r) { return r.format == read.format && r.digits == read.digits; });
    if (!known) out.unconfirmed.push_back(read);
  }
  return false;
}

void FrameScanner::locateQr(const Plane& plane, int32_t frameWidth, FrameScan& out) {
  if (!locateQrOnce(plane, options_.denseQr, frameWidth, out) && !options_.denseQr &&
      !out.rejectedQr.empty()) {
    // The sparse scan picked a triple that is no symbol; every third row may find the real one.
    locateQrOnce(plane, true, frameWidth, out);
  }
}

bool FrameScanner::locateQrOnce(const Plane& plane, bool dense, int32_t frameWidth,
                                FrameScan& out) {
  float found[kFinderResultFloats];
  if (!findFinderPatterns(plane.width, plane.height, matrix_.data(), dense, found)) return false;
  FinderCentre centres[kFinderResultCentres];
  for (int32_t k = 0; k < kFinderResultCentres; ++k) {
    const float* c = found + kFinderCentreFloats * k;
    centres[k] = {c[kCentreX], c[kCentreY], c[kCentreModuleSize], c[kCentreConfirmations]};
    if (plane.pass.rotated) {
      // The point (x, y) of the turned copy is (frame width - y, x) of the frame.
      centres[k].x = static_cast<float>(frameWidth) - c[kCentreY];
      centres[k].y = c[kCentreX];
    }
  }
  QrGeometry geometry = describeQrSymbol(centres, options_.qrLimits);
  if (geometry.plausible || !options_.qrCheck) {
    out.qrSymbols.push_back({geometry, plane.pass});
    return true;
  }
  out.rejectedQr.push_back(geometry);
  return false;
}

FrameScan FrameScanner::scan(const GreyImage& frame) {
  FrameScan out;

  auto runPasses = [&](PassKind pass) {
    Plane plane{};
    preparePlane(frame, pass, plane);
    binarize(plane);
    auto scan1D = [&] {
      return scanLines(plane, RowSource::kBlockBinarizer, frame.width, out) ||
             (options_.rowBinarizer &&
              scanLines(plane, RowSource::kRowBinarizer, frame.width, out));
    };
    if (options_.qr && out.qrSymbols.empty()) locateQr(plane, frame.width, out);
    // Retries stop at the first thing read, as the application stops at its first result.
    if (out.found()) return;
    const bool want1D = options_.formats != 0;
    if (want1D && scan1D()) return;
    // Turned a quarter turn, 1D rows cross vertical symbols, and the finder scan
    // meets other candidates when its upright pick was no symbol.
    const bool retryQr = options_.qr && out.qrSymbols.empty() && !out.rejectedQr.empty();
    if (!options_.rotate || !(want1D || retryQr)) return;
    pass.rotated = true;
    preparePlane(frame, pass, plane);
    binarize(plane);
    if (retryQr) locateQr(plane, frame.width, out);
    if (want1D && !out.found()) scan1D();
  };

  auto missing = [&] { return !out.found(); };
  // The range is measured only for a frame the first pass could not read.
  int32_t low = 0;
  int32_t high = 0;
  auto runAdjusted = [&](const PassKind& pass) {
    prepareSource(frame, pass, low, high);
    runPasses(pass);
  };
  runPasses(PassKind{});
  // The block binarizer leaves a block of small spread white, so a faint symbol
  // vanishes; spread the frame's range over 0-255 and look again.
  bool narrow = false;
  if (missing() && options_.stretchBelow > 0) {
    out.dynamicRange = dynamicRange(frame, &low, &high);
    narrow = out.dynamicRange < options_.stretchBelow && high > low;
  }
  if (missing() && narrow) {
    out.stretchTried = true;
    PassKind pass;
    pass.stretched = true;
    runAdjusted(pass);
  }
  // Noise turns the block binarizer's flat areas into speckle, where the finder
  // scan meets more false candidates than its table holds; smooth and look again.
  auto noise = [&] {
    if (out.noise < 0) out.noise = noiseLevel(frame);
    return out.noise;
  };
  if (missing() && options_.denoiseAbove > 0 &&
      noise() >= static_cast<float>(options_.denoiseAbove)) {
    out.smoothTried = true;
    PassKind pass;
    pass.stretched = narrow;
    pass.smoothed = true;
    runAdjusted(pass);
  }
  // Blur narrows a one-module space between wide bars until the row decoder
  // refuses most rows; an unsharp copy widens it again.
  if (missing() && options_.sharpen && noise() < kSharpenMaxNoise) {
    out.sharpenTried = true;
    PassKind pass;
    pass.stretched = narrow;
    pass.sharpened = true;
    runAdjusted(pass);
  }
  return out;
}

GreyImage FrameScanner::binarizedView(const GreyImage& frame, const PassKind& pass) {
  Plane plane{};
  int32_t low = 0;
  int32_t high = 0;
  if (pass.stretched) dynamicRange(frame, &low, &high);
  prepareSource(frame, pass, low, high);
  preparePlane(frame, pass, plane);
  binarize(plane);
  GreyImage view;
  view.width = frame.width;
  view.height = frame.height;
  view.pixels.assign(frame.pixels.size(), 255);
  for (int32_t y = 0; y < plane.height; ++y) {
    getMatrixRow(matrix_.data(), plane.width, y, row_.data());
    for (int32_t x = 0; x < plane.width; ++x) {
      int32_t fx = 0;
      int32_t fy = 0;
      toFrame(pass, frame.width, x, y, &fx, &fy);
      if (row_[x] != 0) view.pixels[static_cast<size_t>(fy) * frame.width + fx] = 0;
    }
  }
  return view;
}

}  // namespace kelbar::tools
