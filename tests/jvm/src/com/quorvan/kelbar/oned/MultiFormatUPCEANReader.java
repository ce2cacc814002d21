package com.quorvan.kelbar.oned;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of MultiFormatUPCEANReader, as the application declares them. */
public final class MultiFormatUPCEANReader {
  static {
    NativeLibrary.ensureLoaded();
  }

  private MultiFormatUPCEANReader() {}

  public static native boolean nativeDecodeRow(
      boolean[] row, int formats, boolean tryReverse, int[] output);
}
