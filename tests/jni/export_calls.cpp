/*
 * Builds ready-made calls of the native exports, so one set of checks can run over all of them.
 * Each builder creates its arrays in the given FakeJni and bundles the handles in pin order with
 * the expected release modes, a closure that makes the call, and the value a refusal returns. The
 * three public functions then choose sizes that fit, sizes that must be refused and sizes with
 * nothing to write. The closures take their arrays from the argument and capture only scalars, so
 * a test can swap a handle for null. The handles point into the FakeJni, which must outlive every
 * call built from it.
 */
#include "export_calls.h"

#include <climits>

#include "jni/exports.h"
#include "oned/upc_ean_reader.h"

namespace kelbar::testing {
namespace {

using Arrays = std::vector<jarray>;

// The index is the position in pin order. The downcast is unchecked, so the accessor has to match
// the type the builder created at that position.
jbooleanArray zb(const Arrays& a, int i) { return static_cast<jbooleanArray>(a[i]); }
jbyteArray zy(const Arrays& a, int i) { return static_cast<jbyteArray>(a[i]); }
jintArray zi(const Arrays& a, int i) { return static_cast<jintArray>(a[i]); }
jfloatArray zf(const Arrays& a, int i) { return static_cast<jfloatArray>(a[i]); }

// Input bytes that differ from their neighbours: 11, 48, 85, 122, 159, 196, 233, then 270 wraps to
// 14. The step 37 is odd, so no value repeats within 256 elements.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
  return v;
}
// Gives runs of three, 0 0 0 1 1 1 and so on: index 2 yields 14 / 3 = 4, which is even, and index
// 3 yields 7, which is odd.
std::vector<uint8_t> bitsOf(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 / 3) & 1);
  return v;
}

// The row is both input and output, so its mode is 0: with JNI_ABORT a pinned copy would lose the
// reversal.
ExportCall reverse(FakeJni& jni, size_t n) {
  return {"nativeReverse",
          {jni.booleans(bitsOf(n))},
          {0},
          [](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_kelbar_common_BitArray_nativeReverse(env, nullptr, zb(a, 0));
            return 0;
          },
          0};
}

// The row starts out as 7, a value no pixel can have, so untouched elements stay recognizable.
// Scalars are captured by value because the closure runs after this builder has returned.
ExportCall getRow(FakeJni& jni, size_t words, jint width, jint height, jint y, size_t rowLength) {
  return {"nativeGetRow",
          {jni.ints(std::vector<int32_t>(words, 0x5A5A5A5A)),
           jni.booleans(std::vector<uint8_t>(rowLength, 7))},
          {JNI_ABORT, 0},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(env, nullptr, zi(a, 0), width,
                                                                  height, y, zb(a, 1));
            return 0;
          },
          0};
}

// Here the output length is tied to the height, while the width only sets how many words separate
// two rows.
ExportCall getColumn(FakeJni& jni, size_t words, jint width, jint height, jint x,
                     size_t columnLength) {
  return {"nativeGetColumn",
          {jni.ints(std::vector<int32_t>(words, 0x0F0F0F0F)),
           jni.booleans(std::vector<uint8_t>(columnLength, 7))},
          {JNI_ABORT, 0},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(env, nullptr, zi(a, 0), width,
                                                                     height, x, zb(a, 1));
            return 0;
          },
          0};
}

// Both arrays are expected back with mode 0, the matrix included. A blank matrix holds no pattern,
// so even an accepted call returns 0, the same as a refused one; tell them apart by the event log,
// not by the result.
ExportCall find(FakeJni& jni, jint width, jint height, size_t words, size_t outputLength) {
  return {"nativeFind",
          {jni.ints(std::vector<int32_t>(words, 0)),
           jni.floats(std::vector<float>(outputLength, -3.5f))},
          {0, 0},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
                env, nullptr, width, height, zi(a, 0), JNI_FALSE, zf(a, 1));
          },
          0};
}

// Pixel i is read from sample offset + i * stride, so a negative stride walks backwards from the
// offset.
ExportCall binarizeRow(FakeJni& jni, jint width, size_t samples, jint offset, jint stride,
                       size_t rowLength) {
  return {"nativeBinarizeRow",
          {jni.bytes(pattern(samples)), jni.booleans(std::vector<uint8_t>(rowLength, 7))},
          {JNI_ABORT, 0},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
                env, nullptr, width, zy(a, 0), offset, stride, zb(a, 1));
            return 0;
          },
          0};
}

// Scratch needs one byte for each whole 8 x 8 block: 1 for a 9 x 9 frame, 2 for 16 x 8. It is
// working storage, hence JNI_ABORT although the export may write to it.
ExportCall binarizeImage(FakeJni& jni, jint width, jint height, size_t pixels, size_t scratch,
                         size_t words) {
  return {
      "nativeBinarizeEntireImage",
      {jni.bytes(pattern(pixels)), jni.bytes(std::vector<uint8_t>(scratch, 0xEE)),
       jni.ints(std::vector<int32_t>(words, -1))},
      {JNI_ABORT, JNI_ABORT, 0},
      [=](JNIEnv* env, const Arrays& a) -> int64_t {
        Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
            env, nullptr, width, height, zy(a, 0), zy(a, 1), zi(a, 2));
        return 0;
      },
      0};
}

// Element (x, y) of the turned result comes from source[offset + x * pitch - y]. Both the lowest
// index, at y = height - 1, and the highest, at x = width - 1, must stay inside the source.
ExportCall copy(FakeJni& jni, size_t sourceLength, size_t destLength, jint offset, jint pitch,
                jint width, jint height) {
  return {"nativeCopy",
          {jni.bytes(pattern(sourceLength)), jni.bytes(std::vector<uint8_t>(destLength, 0xEE))},
          {JNI_ABORT, 0},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
                env, nullptr, zy(a, 0), zy(a, 1), offset, pitch, width, height);
            return 0;
          },
          0};
}

// The counters start at 99, so a refused call that cleared or counted anything would show in a
// snapshot.
ExportCall recordPattern(FakeJni& jni, std::vector<uint8_t> row, jint firstPixel, size_t counters) {
  return {"nativeRecordPattern",
          {jni.booleans(std::move(row)), jni.ints(std::vector<int32_t>(counters, 99))},
          {JNI_ABORT, 0},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
                env, nullptr, zb(a, 0), firstPixel, zi(a, 1));
          },
          0};
}

// The failure value is INT32_MAX, not 0, since 0 would mean a perfect match. An ordinary mismatch
// returns the same number, so the result alone does not prove a refusal.
ExportCall variance(FakeJni& jni, std::vector<int32_t> counters, std::vector<int32_t> widths) {
  return {"nativePatternMatchVariance",
          {jni.ints(std::move(counters)), jni.ints(std::move(widths))},
          {JNI_ABORT, 0},
          [](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
                env, nullptr, zi(a, 0), zi(a, 1), 128);
          },
          INT32_MAX};
}

// The row is an input, but decoding may mirror it in place; JNI_ABORT keeps that out of the Java
// array when the pin is a copy.
ExportCall decodeRow(FakeJni& jni, size_t rowLength, size_t outputLength) {
  return {"nativeDecodeRow",
          {jni.booleans(bitsOf(rowLength)), jni.ints(std::vector<int32_t>(outputLength, -7))},
          {JNI_ABORT, 0},
          [](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
                env, nullptr, zb(a, 0), kelbar::kAllFormats, JNI_TRUE, zi(a, 1));
          },
          0};
}

// Several cases share one export, so the suffix tells them apart, as in "nativeGetRow (negative
// y)". The call is taken by value and handed on changed.
ExportCall named(ExportCall call, const std::string& what) {
  call.name += " (" + what + ")";
  return call;
}

}  // namespace

// Sizes sit right at the limit. A width of 33 takes 2 words a row, so 3 rows fill 6 words and y =
// 2 is the last row; 40 x 10 takes 2 * 10 = 20 words. Braced lists are evaluated left to right, so
// array indices in the event log follow the order written here.
std::vector<ExportCall> validCalls(FakeJni& jni) {
  return {
      reverse(jni, 5),
      getRow(jni, 6, 33, 3, 2, 33),
      getColumn(jni, 6, 40, 3, 33, 3),
      find(jni, 40, 10, 20, 12),
      binarizeRow(jni, 5, 5, 0, 1, 5),
      binarizeImage(jni, 9, 9, 81, 1, 9),
      copy(jni, 6, 6, 2, 3, 2, 3),
      recordPattern(jni, {0, 0, 1, 1, 1, 0}, 0, 2),
      variance(jni, {2, 4, 9}, {1, 2}),
      decodeRow(jni, 120, 16),
  };
}

// The overflow cases are chosen so that 32-bit arithmetic could land on a harmless-looking number:
// 65536 * 65536 wraps to 0, and the copy with pitch INT_MAX ends at 2 + 2 * 2147483647 = 2^32,
// which also wraps to 0. Others miss by one: offset 1 with 5 samples ends at index 5, and offset 3
// with stride -1 ends at 3 - 4 = -1. In the 40-wide matrix x = 64 is refused because it falls in
// word 2 of a row that has words 0 and 1.
std::vector<ExportCall> refusedCalls(FakeJni& jni) {
  return {
      named(getRow(jni, 6, 33, 3, 3, 33), "y past the last row"),
      named(getRow(jni, 6, 33, 3, -1, 33), "negative y"),
      named(getRow(jni, 6, 33, 3, 0, 32), "row shorter than width"),
      named(getRow(jni, 6, INT_MAX, 3, 0, 6), "width beyond every array"),
      named(getColumn(jni, 6, 40, 4, 0, 4), "more rows than the matrix"),
      named(getColumn(jni, 6, 40, 3, -1, 3), "negative x"),
      named(getColumn(jni, 6, 40, 3, 64, 3), "x past the last word"),
      named(getColumn(jni, 6, 40, 3, 0, 2), "column shorter than height"),
      named(getColumn(jni, 6, -64, 3, 0, 3), "negative row words"),
      named(find(jni, 40, 10, 19, 12), "matrix one word short"),
      named(find(jni, 40, 10, 20, 11), "output shorter than 12"),
      named(find(jni, INT_MAX, INT_MAX, 20, 12), "huge frame"),
      named(binarizeRow(jni, 5, 5, 1, 1, 5), "last sample past the end"),
      named(binarizeRow(jni, 5, 5, 3, -1, 5), "negative stride before the start"),
      named(binarizeRow(jni, 3, 5, 0, INT_MAX, 3), "stride overflowing 32 bits"),
      named(binarizeRow(jni, 5, 5, 0, 1, 4), "row shorter than width"),
      named(binarizeRow(jni, 5, 5, -1, 1, 5), "negative offset"),
      named(binarizeImage(jni, 9, 9, 80, 1, 9), "frame one byte short"),
      named(binarizeImage(jni, 16, 8, 128, 1, 8), "block grid short"),
      named(binarizeImage(jni, 9, 9, 81, 1, 8), "matrix short"),
      named(binarizeImage(jni, -8, 8, 81, 1, 9), "negative width"),
      named(binarizeImage(jni, 65536, 65536, 81, 1, 9), "width times height overflowing 32 bits"),
      named(copy(jni, 6, 5, 2, 3, 2, 3), "dest shorter than width times height"),
      named(copy(jni, 6, 6, 1, 3, 2, 3), "rows reaching before the source"),
      named(copy(jni, 6, 6, 3, 3, 2, 3), "columns reaching past the source"),
      named(copy(jni, 6, 6, 2, INT_MAX, 3, 1), "pitch overflowing 32 bits"),
      named(copy(jni, 6, 6, 2, -3, 2, 1), "negative pitch before the start"),
      named(recordPattern(jni, {0, 1, 0}, 0, 0), "no counters"),
      named(recordPattern(jni, {0, 1, 0}, -1, 2), "negative first pixel"),
      named(variance(jni, {2, 4}, {}), "empty pattern"),
      named(variance(jni, {2}, {1, 2}), "counters shorter than pattern"),
      named(decodeRow(jni, 120, 15), "output shorter than 16"),
  };
}

// Several scalars are out of range on purpose, such as y = -9 with width -5 or offset -7 with
// width 0. With nothing to read they must not cause a refusal, so an export has to settle the
// empty case before its range checks. The 64 x 2 matrix does have its full 4 words.
std::vector<ExportCall> emptyCalls(FakeJni& jni) {
  return {
      named(reverse(jni, 0), "empty row"),
      named(reverse(jni, 1), "one element"),
      named(getRow(jni, 0, 0, 3, 5, 0), "width 0"),
      named(getRow(jni, 0, -5, 3, -9, 0), "negative width"),
      named(getColumn(jni, 0, 40, 0, -3, 0), "height 0"),
      named(find(jni, 0, 100, 0, 12), "width 0"),
      named(find(jni, 64, 2, 4, 12), "height 2"),
      named(binarizeRow(jni, 0, 0, -4, 9, 0), "width 0"),
      named(binarizeImage(jni, 0, 9, 0, 0, 0), "width 0"),
      named(binarizeImage(jni, 9, 0, 0, 0, 0), "height 0"),
      named(copy(jni, 0, 0, -7, 3, 0, 3), "width 0"),
      named(copy(jni, 0, 0, -7, 3, 2, -1), "negative height"),
      named(recordPattern(jni, {0, 1}, 2, 3), "first pixel at the row's end"),
      named(decodeRow(jni, 0, 16), "empty row"),
  };
}

}  // namespace kelbar::testing
