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
const uint8_t* unsignedBytes(const jbyte* p) { return reinterpret_cast<const uint8_t*>(p); }
uint8_t* unsignedBytes(jbyte* p) { return reinterpret_cast<uint8_t*>(p); }

}  // namespace

extern "C" {

JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
    JNIEnv* env, jobject, jint width, jbyteArray luminances, jint offset, jint stride,
    jbooleanArray row) {
  kelbar::PinnedArrays pins(env);
  const jbyte* samples = pins.pin(luminances, JNI_ABORT);
  jboolean* out = pins.pin(row, 0);
  if (!pins.ok() || !kelbar::rowSamplesFit(width, offset, stride, pins.length(0), pins.length(1))) {
    pins.refuse();
    return;
  }
  kelbar::binarizeRow(width, unsignedBytes(samples), offset, stride, out);
  pins.release();
}

JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
    JNIEnv* env, jobject, jint width, jint height, jbyteArray luminances, jbyteArray blockScratch,
    jintArray matrix) {
  kelbar::PinnedArrays pins(env);
  const jbyte* frame = pins.pin(luminances, JNI_ABORT);
  jbyte* grid = pins.pin(blockScratch, JNI_ABORT);
  jint* words = pins.pin(matrix, 0);
  if (!pins.ok() ||
      !kelbar::entireImageFits(width, height, pins.length(0), pins.length(1), pins.length(2))) {
    pins.refuse();
    return;
  }
  kelbar::binarizeEntireImage(width, height, unsignedBytes(frame), unsignedBytes(grid), words);
  pins.release();
}

JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
    JNIEnv* env, jobject, jbyteArray source, jbyteArray dest, jint offset, jint pitch, jint width,
    jint height) {
  kelbar::PinnedArrays pins(env);
  const jbyte* from = pins.pin(source, JNI_ABORT);
  jbyte* to = pins.pin(dest, 0);
  if (!pins.ok() ||
      !kelbar::rotatedCopyFits(offset, pitch, width, height, pins.length(0), pins.length(1))) {
    pins.refuse();
    return;
  }
  kelbar::copyRotated(unsignedBytes(from), unsignedBytes(to), offset, pitch, width, height);
  pins.release();
}

}  // extern "C"
