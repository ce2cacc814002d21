package com.quorvan.kelbar.common;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of BitMatrix, as the application declares them. */
public final class BitMatrix {
  static {
    NativeLibrary.ensureLoaded();
  }

  private BitMatrix() {}

  public static native void nativeGetRow(int[] bits, int width, int height, int y, boolean[] row);

  public static native void nativeGetColumn(
      int[] bits, int width, int height, int x, boolean[] column);
}
