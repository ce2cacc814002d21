// Scan lines at any angle: where they run inside the frame, what they sample
// there, and where a read on them lies in the frame.
#include "scan/lines/scan_line.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binarizer/binarizer.h"
#include "common/bit_access.h"
#include "common/bit_matrix.h"
#include "oned/upc_ean_reader.h"
#include "tests/scan/synthetic_frame.h"

namespace kelbar::scan {
namespace {

TEST(ScanLine, RowsAndColumnsAreExact) {
  const LineDirection rows = lineDirection(0, 12);
  EXPECT_EQ(rows.dx, 1.0f);
  EXPECT_EQ(rows.dy, 0.0f);
  EXPECT_EQ(rows.ny, 1.0f);
  const LineDirection columns = lineDirection(6, 12);
  EXPECT_EQ(columns.dx, 0.0f);
  EXPECT_EQ(columns.dy, 1.0f);
  EXPECT_EQ(columns.nx, -1.0f);
  EXPECT_FLOAT_EQ(lineDirection(3, 12).degrees, 45.0f);
}

// Every direction and offset: the clipped line ends on the frame's border of
// pixel centres and stays inside it; lines beyond the offset range miss.
TEST(ScanLine, ClipsToTheFrameAtEveryAngle) {
  const int32_t w = 97, h = 61;
  for (int32_t k = 0; k < 24; ++k) {
    const LineDirection d = lineDirection(k, 24);
    float low = 0, high = 0;
    offsetRange(d, w, h, &low, &high);
    for (float offset = low; offset <= high; offset += 3.7f) {
      float t0 = 0, t1 = 0;
      ASSERT_TRUE(clipToFrame(d, offset, w, h, &t0, &t1)) << d.degrees << " " << offset;
      auto onBorder = [&](FramePoint p) {
        const float e = 1e-3f;
        return std::fabs(p.x) < e || std::fabs(p.y) < e || std::fabs(p.x - (w - 1)) < e ||
               std::fabs(p.y - (h - 1)) < e;
      };
      EXPECT_TRUE(onBorder(pointOnLine(d, offset, t0))) << d.degrees << " " << offset;
      EXPECT_TRUE(onBorder(pointOnLine(d, offset, t1))) << d.degrees << " " << offset;
      for (float t = t0; t <= t1; t += 1) {
        const FramePoint p = pointOnLine(d, offset, t);
        ASSERT_GE(p.x, -1e-3f);
        ASSERT_GE(p.y, -1e-3f);
        ASSERT_LE(p.x, w - 1 + 1e-3f);
        ASSERT_LE(p.y, h - 1 + 1e-3f);
      }
    }
    float t0 = 0, t1 = 0;
    EXPECT_FALSE(clipToFrame(d, high + 1, w, h, &t0, &t1));
    EXPECT_FALSE(clipToFrame(d, low - 1, w, h, &t0, &t1));
  }
}

// Rows and columns sampled from the matrix are its rows and columns, the first
// and last included; points off the frame read its edge.
TEST(ScanLine, MatrixSamplesOfRowsAndColumnsAreTheMatrixItself) {
  const int32_t w = 70, h = 45;  // a partial last word
  std::vector<int32_t> bits(static_cast<size_t>(matrixRowWords(w)) * h);
  uint32_t seed = 12345;
  for (int32_t& word : bits) word = static_cast<int32_t>(seed = seed * 1664525u + 1013904223u);
  std::vector<uint8_t> sampled(std::max(w, h) + 4), expected(std::max(w, h));
  for (int32_t y : {0, 1, h / 2, h - 1}) {
    sampleMatrix(bits.data(), w, h, lineDirection(0, 2), static_cast<float>(y), 0, 1, w,
                 sampled.data());
    getMatrixRow(bits.data(), w, y, expected.data());
    for (int32_t x = 0; x < w; ++x) ASSERT_EQ(sampled[x], expected[x]) << x << " " << y;
  }
  for (int32_t x : {0, 31, 32, w - 1}) {
    // The columns' offset is minus x.
    sampleMatrix(bits.data(), w, h, lineDirection(1, 2), static_cast<float>(-x), 0, 1, h,
                 sampled.data());
    getMatrixColumn(bits.data(), w, h, x, expected.data());
    for (int32_t y = 0; y < h; ++y) ASSERT_EQ(sampled[y], expected[y]) << x << " " << y;
  }
  // Two points either side of the row: the first and last pixel again.
  sampleMatrix(bits.data(), w, h, lineDirection(0, 2), 0, -2, 1, w + 4, sampled.data());
  getMatrixRow(bits.data(), w, 0, expected.data());
  EXPECT_EQ(sampled[0], expected[0]);
  EXPECT_EQ(sampled[1], expected[0]);
  EXPECT_EQ(sampled[w + 3], expected[w - 1]);
}

TEST(ScanLine, LuminanceAtPixelCentresIsThePixelsAtTheEdgesToo) {
  const int32_t w = 40, h = 30;
  SyntheticFrame frame = blankFrame(w, h, 0);
  for (int32_t i = 0; i < w * h; ++i) frame.pixels[i] = static_cast<uint8_t>((i * 37) % 251);
  std::vector<uint8_t> out(w);
  // The first and last rows, where the fast path cannot run, and a middle one.
  for (int32_t y : {0, h / 2, h - 1}) {
    sampleLuminance(frame.pixels.data(), w, h, lineDirection(0, 12), static_cast<float>(y), 0, 1, w,
                    1, out.data());
    for (int32_t x = 0; x < w; ++x) ASSERT_EQ(out[x], frame.at(x, y)) << x << " " << y;
  }
  // Three rows averaged; beyond the last row the last row repeats.
  sampleLuminance(frame.pixels.data(), w, h, lineDirection(0, 12), h - 1.0f, 0, 1, w, 3,
                  out.data());
  for (int32_t x = 0; x < w; ++x) {
    const int32_t mean = (frame.at(x, h - 2) + 2 * frame.at(x, h - 1) + 1) / 3;
    ASSERT_NEAR(out[x], mean, 1) << x;
  }
  // Half-pixel steps interpolate between neighbours.
  std::vector<uint8_t> fine(2 * w - 1);
  sampleLuminance(frame.pixels.data(), w, h, lineDirection(0, 12), 5, 0, 0.5f, 2 * w - 1, 1,
                  fine.data());
  for (int32_t x = 0; x + 1 < w; ++x)
    ASSERT_NEAR(fine[2 * x + 1], (frame.at(x, 5) + frame.at(x + 1, 5)) / 2.0, 1) << x;
}

// Slanted lines of three taps from one edge of the frame to the other: inside
// it the samples run in fixed point, near its edges clamped, and both give the
// mean of the taps' interpolated luminance.
TEST(ScanLine, SlantedLuminanceLinesMatchTheirTapsUpToTheEdges) {
  const int32_t w = 64, h = 48;
  SyntheticFrame frame = blankFrame(w, h, 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) frame.pixels[y * w + x] = static_cast<uint8_t>(3 * x + y);
  }
  for (int32_t k : {1, 3, 5, 8, 10}) {
    const LineDirection d = lineDirection(k, 12);
    const float offset = lineOffset(d, {w / 2.0f, h / 2.0f}) + 0.3f;
    float t0 = 0, t1 = 0;
    ASSERT_TRUE(clipToFrame(d, offset, w, h, &t0, &t1));
    const int32_t count = static_cast<int32_t>(t1 - t0);
    std::vector<uint8_t> out(count);
    sampleLuminance(frame.pixels.data(), w, h, d, offset, t0, 1, count, 3, out.data());
    for (int32_t i = 0; i < count; ++i) {
      float sum = 0;
      for (int32_t tap = -1; tap <= 1; ++tap) {
        const FramePoint p = pointOnLine(d, offset + tap, t0 + i);
        sum += luminanceAt(frame.pixels.data(), w, h, p.x, p.y);
      }
      ASSERT_NEAR(out[i], sum / 3, 1.0) << d.degrees << " at " << i << " of " << count;
    }
  }
}

// A symbol turned by an angle, read on the line of that angle through it: the
// decoder's positions along the line map back to the drawn guard centres.
TEST(ScanLine, ReadsMapBackToTheFrame) {
  for (int32_t k : {0, 2, 5, 6, 9, 11}) {
    const LineDirection d = lineDirection(k, 12);
    SyntheticFrame frame = blankFrame(400, 400, 120);
    SymbolPlacement place;
    place.centreX = 190;
    place.centreY = 215;
    place.module = 3;
    place.degrees = d.degrees;
    const DrawnSymbol drawn = drawSymbol(frame, UpcEanSymbology::kEan13, "5901234123457", place);
    // The line through the symbol, from 30 pixels before it to 30 after.
    const float offset = lineOffset(d, {place.centreX, place.centreY});
    const float middle = lineParameter(d, {place.centreX, place.centreY});
    const float t0 = std::ceil(middle - 95 * place.module / 2 - 30);
    const int32_t count = static_cast<int32_t>(95 * place.module + 60);
    std::vector<uint8_t> lum(count), row(count);
    sampleLuminance(frame.pixels.data(), frame.width, frame.height, d, offset, t0, 1, count, 1,
                    lum.data());
    binarizeRow(count, lum.data(), 0, 1, row.data());
    int32_t result[kRowDecodeResultSize];
    ASSERT_TRUE(decodeRow(row.data(), count, kAllFormats, true, result)) << d.degrees;
    // Positions between samples: x lies half a sample before sample x.
    const FramePoint start = pointOnLine(d, offset, t0 + result[kResultLeftX] - 0.5f);
    const FramePoint end = pointOnLine(d, offset, t0 + result[kResultRightX] - 0.5f);
    EXPECT_NEAR(start.x, drawn.startX, 1.5f) << d.degrees;
    EXPECT_NEAR(start.y, drawn.startY, 1.5f) << d.degrees;
    EXPECT_NEAR(end.x, drawn.endX, 1.5f) << d.degrees;
    EXPECT_NEAR(end.y, drawn.endY, 1.5f) << d.degrees;
  }
}

}  // namespace
}  // namespace kelbar::scan
