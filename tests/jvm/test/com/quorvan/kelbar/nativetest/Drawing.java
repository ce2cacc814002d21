package com.quorvan.kelbar.nativetest;

/** Draws the inputs of the tests: EAN-13 rows, finder patterns, luminance frames. */
final class Drawing {
  private Drawing() {}

  /** Element widths of the digits 0-9, number set A, left to right. */
  private static final int[][] SET_A = {
      {3, 2, 1, 1},
      {2, 2, 2, 1},
      {2, 1, 2, 2},
      {1, 4, 1, 1},
      {1, 1, 3, 2},
      {1, 2, 3, 1},
      {1, 1, 1, 4},
      {1, 3, 1, 2},
      {1, 2, 1, 3},
      {3, 1, 1, 2},
  };
  /** Which of the six left digits use set B (bit 5 the first), by first digit. */
  private static final int[] FIRST_DIGIT_PARITY = {0, 11, 13, 14, 19, 25, 28, 21, 22, 26};

  /** An EAN-13 symbol of 13 digits, `module` pixels a module, with white around it. */
  static boolean[] ean13Row(String digits, int module, int before, int after) {
    int[] widths = new int[3 + 24 + 5 + 24 + 3];
    int n = 0;
    for (int i = 0; i < 3; i++) widths[n++] = 1;
    int parity = FIRST_DIGIT_PARITY[digits.charAt(0) - '0'];
    for (int i = 1; i <= 6; i++) {
      int[] w = SET_A[digits.charAt(i) - '0'];
      boolean setB = ((parity >> (6 - i)) & 1) != 0;
      for (int k = 0; k < 4; k++) widths[n++] = setB ? w[3 - k] : w[k];
    }
    for (int i = 0; i < 5; i++) widths[n++] = 1;
    for (int i = 7; i <= 12; i++) {
      for (int w : SET_A[digits.charAt(i) - '0']) widths[n++] = w;
    }
    for (int i = 0; i < 3; i++) widths[n++] = 1;
    int total = 0;
    for (int w : widths) total += w * module;
    boolean[] row = new boolean[before + total + after];
    int x = before;
    boolean black = true;
    for (int w : widths) {
      for (int k = 0; k < w * module; k++) row[x++] = black;
      black = !black;
    }
    return row;
  }

  static boolean[] mirrored(boolean[] row) {
    boolean[] out = new boolean[row.length];
    for (int i = 0; i < row.length; i++) out[i] = row[row.length - 1 - i];
    return out;
  }

  /** Words a row of a packed matrix. */
  static int rowWords(int width) {
    return (width + 31) >> 5;
  }

  static void setPixel(int[] bits, int width, int x, int y) {
    bits[y * rowWords(width) + (x >> 5)] |= 1 << (x & 31);
  }

  /** A finder pattern of 7 x 7 modules (ring, white ring, 3 x 3 core) at (left, top). */
  static void drawFinder(int[] bits, int width, int left, int top, int module) {
    for (int my = 0; my < 7; my++) {
      for (int mx = 0; mx < 7; mx++) {
        boolean ring = mx == 0 || mx == 6 || my == 0 || my == 6;
        boolean core = mx >= 2 && mx <= 4 && my >= 2 && my <= 4;
        if (!ring && !core)
          continue;
        for (int dy = 0; dy < module; dy++) {
          for (int dx = 0; dx < module; dx++) {
            setPixel(bits, width, left + mx * module + dx, top + my * module + dy);
          }
        }
      }
    }
  }

  /** The matrix as luminance: black 30, white 220, with a gentle left-to-right gradient. */
  static byte[] luminanceOf(int[] bits, int width, int height) {
    byte[] frame = new byte[width * height];
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        boolean black = ((bits[y * rowWords(width) + (x >> 5)] >>> (x & 31)) & 1) != 0;
        int shade = x * 20 / width;
        frame[y * width + x] = (byte) ((black ? 30 : 220) - shade);
      }
    }
    return frame;
  }
}
