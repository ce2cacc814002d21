package com.quorvan.kelbar.nativetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.quorvan.android.apps.tamsic.barcode.RotatedPlanarYUVLuminanceSource;
import com.quorvan.android.apps.tamsic.barcode.TamsicHybridBinarizer;
import com.quorvan.kelbar.common.BitMatrix;
import org.junit.jupiter.api.Test;

class BinarizerTest {
  @Test
  void copyTurnsARectangleCounterClockwise() {
    byte[] source = {'a', 'b', 'c', 'd', 'e', 'f'};
    byte[] dest = new byte[6];
    RotatedPlanarYUVLuminanceSource.nativeCopy(source, dest, 2, 3, 2, 3);
    assertArrayEquals(new byte[] {'c', 'f', 'b', 'e', 'a', 'd'}, dest);
  }

  @Test
  void rowBinarizerSharpensAgainstTheHistogramValley() {
    int[] samples = {200, 200, 20, 20, 200, 200, 20, 20, 200, 200, 200, 200};
    byte[] luminances = new byte[samples.length];
    for (int i = 0; i < samples.length; i++) luminances[i] = (byte) samples[i];
    boolean[] row = new boolean[samples.length];
    TamsicHybridBinarizer.nativeBinarizeRow(samples.length, luminances, 0, 1, row);
    boolean t = true, f = false;
    assertArrayEquals(new boolean[] {f, f, t, t, f, f, t, t, f, f, f, f}, row);
  }

  /**
   * A camera frame holds a dark bar pattern turned on its side; the copy turns a rectangle of it
   * upright, the block binarizer turns that into a matrix, and its rows read back as the bars.
   */
  @Test
  void frameToMatrixToRows() {
    int frameWidth = 80, frameHeight = 120;
    // Bars run across the frame: frame rows 20..99, dark where (y / 4) is odd, inside x 10..69.
    byte[] frame = new byte[frameWidth * frameHeight];
    for (int y = 0; y < frameHeight; y++) {
      for (int x = 0; x < frameWidth; x++) {
        boolean dark = x >= 10 && x < 70 && y >= 20 && y < 100 && ((y / 4) & 1) == 1;
        frame[y * frameWidth + x] = (byte) (dark ? 25 : 230);
      }
    }
    // The rectangle x 8..71, y 16..103 turned: output width 88 (its rows), height 64 (its columns).
    int left = 8, right = 71, top = 16, bottom = 103;
    int width = bottom - top + 1, height = right - left + 1;
    byte[] turned = new byte[width * height];
    RotatedPlanarYUVLuminanceSource.nativeCopy(
        frame, turned, top * frameWidth + right, frameWidth, width, height);

    int[] matrix = new int[Drawing.rowWords(width) * height];
    byte[] scratch = new byte[(width >> 3) * (height >> 3)];
    TamsicHybridBinarizer.nativeBinarizeEntireImage(width, height, turned, scratch, matrix);

    for (int i = 0; i < height; i++) {
      boolean[] row = new boolean[width];
      BitMatrix.nativeGetRow(matrix, width, height, i, row);
      int x = right - i; // output row i is frame column right - i
      for (int j = 0; j < width; j++) {
        int y = top + j;
        boolean dark = x >= 10 && x < 70 && y >= 20 && y < 100 && ((y / 4) & 1) == 1;
        assertEquals(dark, row[j], "row " + i + " pixel " + j);
      }
    }
  }
}
