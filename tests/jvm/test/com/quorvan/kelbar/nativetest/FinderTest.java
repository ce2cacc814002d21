package com.quorvan.kelbar.nativetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.quorvan.android.apps.tamsic.barcode.TamsicHybridBinarizer;
import com.quorvan.kelbar.qrcode.detector.FinderPatternFinder;
import org.junit.jupiter.api.Test;

class FinderTest {
  @Test
  void threeDrawnPatternsAreFoundExactly() {
    int size = 100;
    int[] bits = new int[Drawing.rowWords(size) * size];
    Drawing.drawFinder(bits, size, 10, 10, 2);
    Drawing.drawFinder(bits, size, 70, 10, 2);
    Drawing.drawFinder(bits, size, 10, 70, 2);
    int[] before = bits.clone();
    float[] output = new float[12];
    assertTrue(FinderPatternFinder.nativeFind(size, size, bits, false, output));
    assertArrayEquals(new float[] {17, 17, 2, 2, 77, 17, 2, 2, 17, 77, 2, 2}, output);
    assertArrayEquals(before, bits);
  }

  @Test
  void twoPatternsLeaveTheOutputAsItWas() {
    int size = 100;
    int[] bits = new int[Drawing.rowWords(size) * size];
    Drawing.drawFinder(bits, size, 10, 10, 2);
    Drawing.drawFinder(bits, size, 70, 10, 2);
    float[] output = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    assertFalse(FinderPatternFinder.nativeFind(size, size, bits, true, output));
    assertArrayEquals(new float[] {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, output);
  }

  /** A QR-like symbol of 25 modules in a grey frame, binarized and then located. */
  @Test
  void binarizedSymbolIsLocated() {
    int width = 160, height = 120, module = 3, left = 40, top = 20;
    int[] drawn = new int[Drawing.rowWords(width) * height];
    Drawing.drawFinder(drawn, width, left, top, module);
    Drawing.drawFinder(drawn, width, left + 18 * module, top, module);
    Drawing.drawFinder(drawn, width, left, top + 18 * module, module);
    byte[] frame = Drawing.luminanceOf(drawn, width, height);

    int[] matrix = new int[Drawing.rowWords(width) * height];
    byte[] scratch = new byte[(width >> 3) * (height >> 3)];
    TamsicHybridBinarizer.nativeBinarizeEntireImage(width, height, frame, scratch, matrix);
    float[] output = new float[12];
    assertTrue(FinderPatternFinder.nativeFind(width, height, matrix, true, output));
    float c = 3.5f * module;
    float[][] centres = {
        {left + c, top + c}, {left + 18 * module + c, top + c}, {left + c, top + 18 * module + c}};
    for (int k = 0; k < 3; k++) {
      assertEquals(module, output[4 * k + 2], 0.5f, "module size of centre " + k);
      boolean matched = false;
      for (float[] centre : centres) {
        matched |= Math.abs(output[4 * k] - centre[0]) <= module
            && Math.abs(output[4 * k + 1] - centre[1]) <= module;
      }
      assertTrue(matched, "centre " + k + " at " + output[4 * k] + ", " + output[4 * k + 1]);
    }
  }
}
