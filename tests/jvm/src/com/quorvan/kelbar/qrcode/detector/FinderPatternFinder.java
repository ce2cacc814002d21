package com.quorvan.kelbar.qrcode.detector;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of FinderPatternFinder, as the application declares them. */
public final class FinderPatternFinder {
  static {
    NativeLibrary.ensureLoaded();
  }

  private FinderPatternFinder() {}

  public static native boolean nativeFind(
      int width, int height, int[] bits, boolean denseScan, float[] output);
}
