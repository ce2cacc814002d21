// Exports of BitArray and BitMatrix: reversal of a row, one row or column of a matrix.
#include <jni.h>

#include "common/bit_access.h"
#include "jni/array_extents.h"
#include "jni/exports.h"
#include "jni/pinned_arrays.h"

// Gives the bit workers direct access to Java arrays: each export pins, checks the extents, calls
// its worker and releases. The pinned jint and jboolean elements go to the workers as they are,
// which holds only while their sizes match.
static_assert(sizeof(jint) == 4 && sizeof(jboolean) == 1, "the workers take 32-bit ints and bytes");

extern "C" {

JNIEXPORT void JNICALL Java_com_quorvan_kelbar_common_BitArray_nativeReverse(JNIEnv* env, jobject,
                                                                             jbooleanArray bits) {
  kelbar::PinnedArrays pins(env);
  const auto row = pins.pin(bits, 0);
  if (!pins.ok()) {
    pins.refuse();
    return;
  }
  // No extent check comes before this: the only size used is the array's own length.
  kelbar::reverseBitRow(row.elements, row.length);
  pins.release();
}

// `height` is accepted and never read: a row needs no matrix height.
JNIEXPORT void JNICALL Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(
    JNIEnv* env, jobject, jintArray bits, jint width, jint /*height*/, jint y, jbooleanArray row) {
  kelbar::PinnedArrays pins(env);
  const auto words = pins.pin(bits, JNI_ABORT);
  const auto out = pins.pin(row, 0);
  // With 3 words to a row, y = 2 reads words 6 to 8, so bits must hold 9.
  if (!pins.ok() || !kelbar::matrixRowFits(width, y, words.length, out.length)) {
    pins.refuse();
    return;
  }
  kelbar::getMatrixRow(words.elements, width, y, out.elements);
  pins.release();
}

JNIEXPORT void JNICALL Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(
    JNIEnv* env, jobject, jintArray bits, jint width, jint height, jint x, jbooleanArray column) {
  kelbar::PinnedArrays pins(env);
  const auto words = pins.pin(bits, JNI_ABORT);
  const auto out = pins.pin(column, 0);
  // With 2 words to a row, x = 40 lies in word 1 of each; a height of 3 reads words 1, 3 and 5 and
  // needs 6 words and 3 column pixels.
  if (!pins.ok() || !kelbar::matrixColumnFits(width, height, x, words.length, out.length)) {
    pins.refuse();
    return;
  }
  kelbar::getMatrixColumn(words.elements, width, height, x, out.elements);
  pins.release();
}

}  // extern "C"
