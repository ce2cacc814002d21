package com.quorvan.kelbar.oned;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of OneDReader, as the application declares them. */
public final class OneDReader {
  static {
    NativeLibrary.ensureLoaded();
  }

  private OneDReader() {}

  public static native boolean nativeRecordPattern(boolean[] row, int firstPixel, int[] counters);

  public static native int nativePatternMatchVariance(
      int[] counters, int[] pattern, int maxBarVariance);
}
