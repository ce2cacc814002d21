// Exports of TamsicHybridBinarizer and RotatedPlanarYUVLuminanceSource: binarizing
// a sampled line or a whole frame, and the quarter-turn copy of a rectangle.
#include <jni.h>

#include <cstdint>

#include "binarizer/binarizer.h"
#include "jni/array_extents.h"
#include "jni/exports.h"
#include "jni/pinned_arrays.h"

namespace {

// Luminance is unsigned everywhere; the Java byte[] elements are signed.
uint8_t* unsignedBytes(jbyte* p) { return reinterpret_cast<uint8_t*>(p); }

}  // namespace

extern "C" {

// Like the other exports here, it pins its arrays, tests the scalar arguments against the pinned
// lengths, and only then runs the worker. Each path ends in exactly one of refuse or release, so
// no pin outlives the call.
JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
    JNIEnv* env, jobject, jint width, jbyteArray luminances, jint offset, jint stride,
    jbooleanArray row) {
  kelbar::PinnedArrays pins(env);
  const auto samples = pins.pin(luminances, JNI_ABORT);
  const auto out = pins.pin(row, 0);
  // The ok() test is needed even for a width below 1, which fits any length: without it a failed
  // pin would hand the worker null. Width 4, offset 10 and stride -3 sample indices 10, 7, 4 and
  // 1, so 11 luminances and 4 row pixels are enough.
  if (!pins.ok() || !kelbar::rowSamplesFit(width, offset, stride, samples.length, out.length)) {
    pins.refuse();
    return;
  }
  kelbar::binarizeRow(width, unsignedBytes(samples.elements), offset, stride, out.elements);
  pins.release();
}

JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
    JNIEnv* env, jobject, jint width, jint height, jbyteArray luminances, jbyteArray blockScratch,
    jintArray matrix) {
  kelbar::PinnedArrays pins(env);
  const auto frame = pins.pin(luminances, JNI_ABORT);
  // Scratch for the worker alone: JNI_ABORT spares the copy back to Java. A 20 x 17 frame needs 2
  // x 2 = 4 bytes here.
  const auto grid = pins.pin(blockScratch, JNI_ABORT);
  const auto words = pins.pin(matrix, 0);
  if (!pins.ok() ||
      !kelbar::entireImageFits(width, height, frame.length, grid.length, words.length)) {
    pins.refuse();
    return;
  }
  kelbar::binarizeEntireImage(width, height, unsignedBytes(frame.elements),
                              unsignedBytes(grid.elements), words.elements);
  pins.release();
}

JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
    JNIEnv* env, jobject, jbyteArray source, jbyteArray dest, jint offset, jint pitch, jint width,
    jint height) {
  kelbar::PinnedArrays pins(env);
  const auto from = pins.pin(source, JNI_ABORT);
  const auto to = pins.pin(dest, 0);
  // Offset 9, pitch 8, width 3 and height 2 read indices from 9 - 1 = 8 to 9 + 2 * 8 = 25, so the
  // source needs 26 bytes and the copy 6.
  if (!pins.ok() ||
      !kelbar::rotatedCopyFits(offset, pitch, width, height, from.length, to.length)) {
    pins.refuse();
    return;
  }
  kelbar::copyRotated(unsignedBytes(from.elements), unsignedBytes(to.elements), offset, pitch,
                      width, height);
  pins.release();
}

}  // extern "C"
