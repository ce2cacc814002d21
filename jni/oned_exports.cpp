// Exports of OneDReader and MultiFormatUPCEANReader: run measurement, run scoring
// and the multi-format UPC/EAN row decoder.
#include <jni.h>

#include "jni/array_extents.h"
#include "jni/exports.h"
#include "jni/pinned_arrays.h"
#include "oned/run_pattern.h"
#include "oned/upc_ean_reader.h"

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
    JNIEnv* env, jobject, jbooleanArray row, jint firstPixel, jintArray counters) {
  kelbar::PinnedArrays pins(env);
  const auto pixels = pins.pin(row, JNI_ABORT);
  const auto runs = pins.pin(counters, 0);
  if (!pins.ok() || !kelbar::runMeasureFits(firstPixel, runs.length)) {
    pins.refuse();
    return JNI_FALSE;
  }
  const bool measured =
      kelbar::recordPattern(pixels.elements, firstPixel, pixels.length, runs.elements, runs.length);
  pins.release();
  return measured ? JNI_TRUE : JNI_FALSE;
}

// The run count is the length of `pattern`; `counters` must hold at least as many.
JNIEXPORT jint JNICALL Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
    JNIEnv* env, jobject, jintArray counters, jintArray pattern, jint maxBarVariance) {
  kelbar::PinnedArrays pins(env);
  const auto runs = pins.pin(counters, JNI_ABORT);
  const auto widths = pins.pin(pattern, 0);
  if (!pins.ok() || !kelbar::runScoreFits(runs.length, widths.length)) {
    pins.refuse();
    return kelbar::kNoMatch;
  }
  const int32_t score =
      kelbar::patternMatchVariance(runs.elements, widths.elements, widths.length, maxBarVariance);
  pins.release();
  return score;
}

// `row` is working storage: the mirrored second pass reverses it in place, and it
// is released without copy-back.
JNIEXPORT jboolean JNICALL Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
    JNIEnv* env, jobject, jbooleanArray row, jint formats, jboolean tryReverse, jintArray output) {
  kelbar::PinnedArrays pins(env);
  const auto pixels = pins.pin(row, JNI_ABORT);
  const auto result = pins.pin(output, 0);
  if (!pins.ok() || !kelbar::rowResultFits(result.length)) {
    pins.refuse();
    return JNI_FALSE;
  }
  const bool found =
      kelbar::decodeRow(pixels.elements, pixels.length, formats, tryReverse != 0, result.elements);
  pins.release();
  return found ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
