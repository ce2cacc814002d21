/*
 * Declares the entry points the Java VM looks up by name, which ties each to its Java package,
 * class and method: renaming either side alone breaks the lookup. C linkage keeps the names
 * unmangled. Short names carry no parameter types, so a signature that drifts from the Java
 * declaration is not caught when linking.
 */
#pragma once
// The ten native methods of the Java side, by their JNI short names. The receiver
// (class or instance) is never used.
#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL Java_com_quorvan_kelbar_common_BitArray_nativeReverse(JNIEnv* env, jobject,
                                                                             jbooleanArray bits);
JNIEXPORT void JNICALL Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(
    JNIEnv* env, jobject, jintArray bits, jint width, jint height, jint y, jbooleanArray row);
JNIEXPORT void JNICALL Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(
    JNIEnv* env, jobject, jintArray bits, jint width, jint height, jint x, jbooleanArray column);
// JNI_FALSE stands both for no patterns found and for a refused call.
JNIEXPORT jboolean JNICALL Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
    JNIEnv* env, jobject, jint width, jint height, jintArray bits, jboolean denseScan,
    jfloatArray output);
JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
    JNIEnv* env, jobject, jint width, jbyteArray luminances, jint offset, jint stride,
    jbooleanArray row);
JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
    JNIEnv* env, jobject, jint width, jint height, jbyteArray luminances, jbyteArray blockScratch,
    jintArray matrix);
JNIEXPORT void JNICALL
Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
    JNIEnv* env, jobject, jbyteArray source, jbyteArray dest, jint offset, jint pitch, jint width,
    jint height);
JNIEXPORT jboolean JNICALL Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
    JNIEnv* env, jobject, jbooleanArray row, jint firstPixel, jintArray counters);
// A refused call returns kNoMatch, so the caller sees it as a pattern that does not match.
JNIEXPORT jint JNICALL Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
    JNIEnv* env, jobject, jintArray counters, jintArray pattern, jint maxBarVariance);
// The output must have room for a whole RowDecodeResult, whatever the formats asked for; a shorter
// one is refused with JNI_FALSE before any decoding.
JNIEXPORT jboolean JNICALL Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
    JNIEnv* env, jobject, jbooleanArray row, jint formats, jboolean tryReverse, jintArray output);

}  // extern "C"
