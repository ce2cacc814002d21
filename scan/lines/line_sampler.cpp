#include "scan/lines/line_sampler.h"

#include "binarizer/binarizer.h"

namespace kelbar::scan {
namespace {

// The sharpened attempt: a Gaussian of 1.7 pixels and five times the detail,
// for blur; the attempt at half-pixel steps: a Gaussian of one pixel and three
// times the detail, which resolves modules of 1.2 pixels and more (measured on
// 46 small symbols in 1080p and 4K frames: 27 read against 15 unsharpened).
constexpr float kSharpenSigma = 1.7f;
constexpr int32_t kSharpenAmount = 5;
constexpr float kFineSharpenSigma = 2.0f;
constexpr int32_t kFineSharpenAmount = 3;

}  // namespace

LineSampler::LineSampler()
    : sharpener_(kSharpenSigma, kSharpenAmount),
      fineSharpener_(kFineSharpenSigma, kFineSharpenAmount) {}

bool LineSampler::fill(const PassFrame& plane, const LineDirection& d, float offset,
                       const Samples& s, const Attempt& attempt, LineBuffers& b) const {
  const size_t need = static_cast<size_t>(s.count);
  if (b.row.size() < need) {
    b.row.resize(need);
    b.work.resize(need);
    b.luminance.resize(need);
    b.sharp.resize(need);
  }
  switch (attempt.source) {
    case LineSource::kMatrix:
      sampleMatrix(plane.matrix(), plane.width, plane.height, d, offset, s.t0, s.step, s.count,
                   b.row.data());
      break;
    case LineSource::kLuminance:
      // The same samples of the same line again (a probe's attempts one after
      // another) are there already.
      if (b.luminanceCount != s.count || b.luminanceLine != &d || b.luminanceOffset != offset ||
          b.luminanceT0 != s.t0 || b.luminanceStep != s.step) {
        sampleLuminance(plane.luminance, plane.width, plane.height, d, offset, s.t0, s.step,
                        s.count, kLuminanceAcross, b.luminance.data());
        b.luminanceCount = s.count;
        b.luminanceLine = &d;
        b.luminanceOffset = offset;
        b.luminanceT0 = s.t0;
        b.luminanceStep = s.step;
      }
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

}  // namespace kelbar::scan
