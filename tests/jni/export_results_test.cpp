// What the Java side sees after each export: results land in the Java arrays
// (in place or copied back), inputs and working storage released without copy-back.
#include <gtest/gtest.h>

#include <vector>

#include "fake_jni_env.h"
#include "jni/exports.h"
#include "oned/upc_ean_reader.h"

namespace kelbar::testing {
namespace {

using Bytes = std::vector<uint8_t>;

class ExportResults : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { jni_.setPinsCopy(GetParam()); }
  bool copies() const { return GetParam(); }
  FakeJni jni_;
};

TEST_P(ExportResults, ReverseWritesBack) {
  jbooleanArray bits = jni_.booleans({1, 0, 0, 5, 1});
  Java_com_quorvan_kelbar_common_BitArray_nativeReverse(jni_.env(), nullptr, bits);
  EXPECT_EQ(jni_.booleansOf(bits), (Bytes{1, 5, 0, 0, 1}));
}

TEST_P(ExportResults, GetRowIgnoresHeightAndGetColumnReadsEveryRow) {
  jintArray bits = jni_.ints({0x5, 0, static_cast<int32_t>(0x80000002u), 1});  // width 40, 2 rows
  for (jint height : {0, -7, 2, 1000}) {
    jbooleanArray row = jni_.booleans(Bytes(40, 9));
    Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(jni_.env(), nullptr, bits, 40, height, 1,
                                                          row);
    Bytes expected(40, 0);
    expected[1] = expected[31] = expected[32] = 1;
    EXPECT_EQ(jni_.booleansOf(row), expected) << "height " << height;
  }
  jbooleanArray column = jni_.booleans(Bytes(2, 9));
  Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(jni_.env(), nullptr, bits, 40, 2, 31,
                                                           column);
  EXPECT_EQ(jni_.booleansOf(column), (Bytes{0, 1}));
}

TEST_P(ExportResults, RotatedCopyTurnsTheRectangle) {
  // Two rows a b c / d e f, turned counter-clockwise: c f / b e / a d.
  jbyteArray source = jni_.bytes({'a', 'b', 'c', 'd', 'e', 'f'});
  jbyteArray dest = jni_.bytes(Bytes(7, 0));
  Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
      jni_.env(), nullptr, source, dest, 2, 3, 2, 3);
  EXPECT_EQ(jni_.bytesOf(dest), (Bytes{'c', 'f', 'b', 'e', 'a', 'd', 0}));
}

TEST_P(ExportResults, BinarizeRowReadsBackwardsWithNegativeStride) {
  const Bytes samples = {200, 200, 20, 20, 200, 200, 20, 20, 200, 200, 200, 200};
  const Bytes expected = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0};
  jbyteArray forwards = jni_.bytes(samples);
  jbyteArray backwards = jni_.bytes(Bytes(samples.rbegin(), samples.rend()));
  jbooleanArray row = jni_.booleans(Bytes(12, 9));
  Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
      jni_.env(), nullptr, 12, forwards, 0, 1, row);
  EXPECT_EQ(jni_.booleansOf(row), expected);
  jbooleanArray row2 = jni_.booleans(Bytes(12, 9));
  Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
      jni_.env(), nullptr, 12, backwards, 11, -1, row2);
  EXPECT_EQ(jni_.booleansOf(row2), expected);
}

TEST_P(ExportResults, EntireImageFillsTheMatrixAndNotTheScratch) {
  // A 16 x 8 frame: a dark left half of 10 against 200, two blocks of high contrast.
  Bytes frame(16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) frame[y * 16 + x] = (x < 5) ? 10 : 200;
  jbyteArray luminances = jni_.bytes(frame);
  jbyteArray scratch = jni_.bytes(Bytes(2, 0xEE));
  jintArray matrix = jni_.ints(std::vector<int32_t>(9, -1));
  Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
      jni_.env(), nullptr, 16, 8, luminances, scratch, matrix);
  std::vector<int32_t> expected(9, 0x1F);  // both blocks take block (0, 0)'s mean as threshold
  expected[8] = -1;                        // beyond rowWords x height
  EXPECT_EQ(jni_.intsOf(matrix), expected);
  if (copies()) {
    EXPECT_EQ(jni_.bytesOf(scratch), Bytes(2, 0xEE));  // working storage, not copied back
  }
}

TEST_P(ExportResults, RecordPatternAndVariance) {
  jbooleanArray row = jni_.booleans({0, 0, 1, 1, 1, 0});
  jintArray counters = jni_.ints({7, 7, 7});
  EXPECT_EQ(Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(jni_.env(), nullptr, row, 0,
                                                                        counters),
            JNI_TRUE);
  EXPECT_EQ(jni_.intsOf(counters), (std::vector<int32_t>{2, 3, 1}));

  // The run count comes from the pattern: the third counter is never read.
  jintArray runs = jni_.ints({3, 3, 1000000});
  jintArray pattern = jni_.ints({1, 2});
  EXPECT_EQ(Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(jni_.env(), nullptr,
                                                                               runs, pattern, 128),
            85);
  EXPECT_EQ(Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(jni_.env(), nullptr,
                                                                               runs, pattern, 127),
            2147483647);
  EXPECT_EQ(jni_.intsOf(pattern), (std::vector<int32_t>{1, 2}));
}

TEST_P(ExportResults, FindAndDecodeLeaveOutputUntouchedWhenNothingIsFound) {
  jintArray bits = jni_.ints(std::vector<int32_t>(2 * 64, 0));
  jfloatArray found = jni_.floats(std::vector<float>(13, 4.25f));
  EXPECT_EQ(Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
                jni_.env(), nullptr, 40, 64, bits, JNI_TRUE, found),
            JNI_FALSE);
  EXPECT_EQ(jni_.floatsOf(found), std::vector<float>(13, 4.25f));

  Bytes pixels(90, 0);
  pixels[10] = pixels[11] = 1;  // an asymmetric row, to see whether it comes back mirrored
  jbooleanArray row = jni_.booleans(pixels);
  jintArray output = jni_.ints(std::vector<int32_t>(16, -9));
  EXPECT_EQ(Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
                jni_.env(), nullptr, row, kelbar::kAllFormats, 1, output),
            JNI_FALSE);
  EXPECT_EQ(jni_.intsOf(output), std::vector<int32_t>(16, -9));
  // The second pass mirrors the row in place; a copy is released without copy-back.
  EXPECT_EQ(jni_.booleansOf(row), copies() ? pixels : Bytes(pixels.rbegin(), pixels.rend()));
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndCopied, ExportResults, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "CopiedElements" : "OwnStorage";
                         });

}  // namespace
}  // namespace kelbar::testing
