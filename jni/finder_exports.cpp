// Export of FinderPatternFinder: the three finder patterns of a QR Code.
#include <jni.h>

#include "jni/array_extents.h"
#include "jni/exports.h"
#include "jni/pinned_arrays.h"
#include "qrcode/finder_pattern_finder.h"

extern "C" {

// `bits` is only read but released with copy-back, as the Java side expects.
JNIEXPORT jboolean JNICALL Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
    JNIEnv* env, jobject, jint width, jint height, jintArray bits, jboolean denseScan,
    jfloatArray output) {
  kelbar::PinnedArrays pins(env);
  const auto words = pins.pin(bits, 0);
  const auto result = pins.pin(output, 0);
  if (!pins.ok() || !kelbar::finderCallFits(width, height, words.length, result.length)) {
    pins.refuse();
    return JNI_FALSE;
  }
  const bool found =
      kelbar::findFinderPatterns(width, height, words.elements, denseScan != 0, result.elements);
  pins.release();
  return found ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
