package com.quorvan.kelbar;

/** Loads libkelbar-new.so once, for every class that declares native methods. */
public final class NativeLibrary {
  static {
    System.loadLibrary("kelbar-new");
  }

  private NativeLibrary() {}

  /** Touching this forces the class, and so the library, to load. */
  public static void ensureLoaded() {}
}
