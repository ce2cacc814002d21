/*
 * Runs each JNI entry point as if a JVM had called it: the argument struct's FencedArrays become
 * Java arrays of a fake environment, the export is called, and its use of that environment is
 * checked. A fresh environment per call keeps pins and recorded problems from carrying over to the
 * next form. Results come back as int64_t, 0 where the export returns nothing, so exports and
 * plain workers fit the same tables. The checks are EXPECTs: a violation fails the test, but the
 * result is still returned for comparison.
 */
#include "export_forms.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <climits>

#include "fake_jni_env.h"
#include "jni/exports.h"

namespace kelbar::testing {
namespace {

// The Java array whose elements are the FencedArray's.
template <typename A>
A javaArray(FakeJni& jni, const FencedArray& array, size_t elementSize) {
  // Nothing ties elementSize to A, so each wrapper below must pair them correctly. A length of up
  // to 2^31 - 1 elements fits jsize exactly.
  return static_cast<A>(
      jni.external(array.bytes(), elementSize, static_cast<jsize>(array.length())));
}
jbooleanArray booleans(FakeJni& jni, const FencedArray& a) {
  return javaArray<jbooleanArray>(jni, a, 1);
}
jbyteArray bytes(FakeJni& jni, const FencedArray& a) { return javaArray<jbyteArray>(jni, a, 1); }
// The array must have been created with element size 4, since its length is passed on as a count
// of ints; one created as bytes would be announced four times too long.
jintArray ints(FakeJni& jni, const FencedArray& a) { return javaArray<jintArray>(jni, a, 4); }
jfloatArray floats(FakeJni& jni, const FencedArray& a) { return javaArray<jfloatArray>(jni, a, 4); }

// Every pin released, no other JNI function called, nothing odd at release.
void expectCleanCall(const FakeJni& jni) {
  // The streamed message is evaluated only on failure, so front() is not reached on an empty list.
  EXPECT_TRUE(jni.unexpectedCalls().empty()) << jni.unexpectedCalls().front();
  EXPECT_TRUE(jni.releaseProblems().empty()) << jni.releaseProblems().front();
  EXPECT_EQ(jni.openPins(), 0);
}

}  // namespace

int64_t exportCopy(const CopyArgs& a) {
  FakeJni jni;
  Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
      jni.env(), nullptr, bytes(jni, a.source), bytes(jni, a.dest), a.offset, a.pitch, a.width,
      a.height);
  expectCleanCall(jni);
  return 0;
}

int64_t exportBinarizeRow(const RowBinarizerArgs& a) {
  FakeJni jni;
  Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
      jni.env(), nullptr, a.width, bytes(jni, a.luminances), a.offset, a.stride,
      booleans(jni, a.row));
  expectCleanCall(jni);
  return 0;
}

// The scratch may have no elements: a frame 3 pixels high has (3 >> 3) = 0 grid rows, and the
// export then receives a Java array of length 0.
int64_t exportBinarizeEntireImage(const BlockBinarizerArgs& a) {
  FakeJni jni;
  Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
      jni.env(), nullptr, a.width, a.height, bytes(jni, a.luminances), bytes(jni, a.blockScratch),
      ints(jni, a.matrix));
  expectCleanCall(jni);
  return 0;
}

int64_t exportReverse(const ReverseArgs& a) {
  FakeJni jni;
  Java_com_quorvan_kelbar_common_BitArray_nativeReverse(jni.env(), nullptr, booleans(jni, a.bits));
  expectCleanCall(jni);
  return 0;
}

int64_t exportGetRow(const MatrixRowArgs& a) {
  FakeJni jni;
  // The height is never read; the smallest int shows it.
  Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(
      jni.env(), nullptr, ints(jni, a.bits), a.width, INT_MIN, a.y, booleans(jni, a.row));
  expectCleanCall(jni);
  return 0;
}

int64_t exportGetColumn(const MatrixColumnArgs& a) {
  FakeJni jni;
  Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(
      jni.env(), nullptr, ints(jni, a.bits), a.width, a.height, a.x, booleans(jni, a.column));
  expectCleanCall(jni);
  return 0;
}

int64_t exportFind(const FinderArgs& a) {
  FakeJni jni;
  const jboolean found = Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
      jni.env(), nullptr, a.width, a.height, ints(jni, a.bits), a.denseScan ? JNI_TRUE : JNI_FALSE,
      floats(jni, a.output));
  expectCleanCall(jni);
  return found;
}

int64_t exportRecordPattern(const RecordPatternArgs& a) {
  // The export has no rowEnd or runCount parameter, so a case with rowEnd 100 on a row of 120
  // elements would compare different spans.
  EXPECT_EQ(a.rowEnd, a.row.length()) << "the export's rowEnd is the row's length";
  EXPECT_EQ(a.runCount, a.counters.length()) << "the export's runCount is the counters' length";
  FakeJni jni;
  const jboolean measured = Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
      jni.env(), nullptr, booleans(jni, a.row), a.firstPixel, ints(jni, a.counters));
  expectCleanCall(jni);
  return measured;
}

int64_t exportPatternMatchVariance(const VarianceArgs& a) {
  EXPECT_EQ(a.runCount, a.pattern.length()) << "the export's runCount is the pattern's length";
  FakeJni jni;
  const jint score = Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
      jni.env(), nullptr, ints(jni, a.counters), ints(jni, a.pattern), a.maxBarVariance);
  expectCleanCall(jni);
  return score;
}

int64_t exportDecodeRow(const DecodeRowArgs& a) {
  FakeJni jni;
  const jboolean found = Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
      jni.env(), nullptr, booleans(jni, a.row), a.formats, a.tryReverse ? JNI_TRUE : JNI_FALSE,
      ints(jni, a.output));
  expectCleanCall(jni);
  return found;
}

}  // namespace kelbar::testing
