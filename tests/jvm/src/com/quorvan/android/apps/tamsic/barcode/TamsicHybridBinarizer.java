package com.quorvan.android.apps.tamsic.barcode;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of TamsicHybridBinarizer, as the application declares them. */
public final class TamsicHybridBinarizer {
  static {
    NativeLibrary.ensureLoaded();
  }

  private TamsicHybridBinarizer() {}

  public static native void nativeBinarizeRow(
      int width, byte[] luminances, int offset, int stride, boolean[] row);

  public static native void nativeBinarizeEntireImage(
      int width, int height, byte[] luminances, byte[] blockScratch, int[] matrix);
}
