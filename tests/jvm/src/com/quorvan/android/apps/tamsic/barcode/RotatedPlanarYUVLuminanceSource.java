package com.quorvan.android.apps.tamsic.barcode;

import com.quorvan.kelbar.NativeLibrary;

/** The native methods of RotatedPlanarYUVLuminanceSource, as the application declares them. */
public final class RotatedPlanarYUVLuminanceSource {
  static {
    NativeLibrary.ensureLoaded();
  }

  private RotatedPlanarYUVLuminanceSource() {}

  public static native void nativeCopy(
      byte[] source, byte[] dest, int offset, int pitch, int width, int height);
}
