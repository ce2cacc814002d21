package com.quorvan.kelbar.common;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of BitArray, as the application declares them. */
public final class BitArray {
  static {
    NativeLibrary.ensureLoaded();
  }

  private BitArray() {}

  public static native void nativeReverse(boolean[] bits);
}
