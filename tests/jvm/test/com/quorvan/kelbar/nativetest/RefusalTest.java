package com.quorvan.kelbar.nativetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import com.quorvan.android.apps.tamsic.barcode.RotatedPlanarYUVLuminanceSource;
import com.quorvan.android.apps.tamsic.barcode.TamsicHybridBinarizer;
import com.quorvan.kelbar.common.BitArray;
import com.quorvan.kelbar.common.BitMatrix;
import com.quorvan.kelbar.oned.MultiFormatUPCEANReader;
import com.quorvan.kelbar.oned.OneDReader;
import com.quorvan.kelbar.qrcode.detector.FinderPatternFinder;
import org.junit.jupiter.api.Test;

/** Calls whose arrays cannot hold what they ask for return quietly and change nothing. */
class RefusalTest {
  @Test
  void shortArraysAreLeftUntouchedWithoutAnException() {
    boolean[] row = {true, false, true};
    BitMatrix.nativeGetRow(new int[1], 40, 1, 0, row); // 40 pixels, 3 elements
    assertArrayEquals(new boolean[] {true, false, true}, row);
    BitMatrix.nativeGetColumn(new int[2], 32, 3, 0, row); // 3 rows, 2 words
    assertArrayEquals(new boolean[] {true, false, true}, row);

    byte[] dest = {1, 2, 3};
    RotatedPlanarYUVLuminanceSource.nativeCopy(new byte[6], dest, 2, 3, 2, 3);
    assertArrayEquals(new byte[] {1, 2, 3}, dest);
    RotatedPlanarYUVLuminanceSource.nativeCopy(new byte[6], dest, -1, 1, 1, 1);
    assertArrayEquals(new byte[] {1, 2, 3}, dest);

    TamsicHybridBinarizer.nativeBinarizeRow(3, new byte[3], 1, Integer.MAX_VALUE, row);
    assertArrayEquals(new boolean[] {true, false, true}, row);
    int[] matrix = {7, 7};
    TamsicHybridBinarizer.nativeBinarizeEntireImage(40, 40, new byte[1600], new byte[25], matrix);
    assertArrayEquals(new int[] {7, 7}, matrix);

    float[] output = new float[11];
    assertFalse(FinderPatternFinder.nativeFind(32, 32, new int[32], false, output));
    int[] counters = {5, 5};
    assertFalse(OneDReader.nativeRecordPattern(row, -1, counters));
    assertArrayEquals(new int[] {5, 5}, counters);
    assertEquals(Integer.MAX_VALUE,
        OneDReader.nativePatternMatchVariance(new int[] {1}, new int[] {1, 1}, 179));
    assertEquals(
        Integer.MAX_VALUE, OneDReader.nativePatternMatchVariance(new int[] {1}, new int[0], 179));
    int[] result = new int[15];
    assertFalse(MultiFormatUPCEANReader.nativeDecodeRow(
        Drawing.ean13Row("5901234123457", 2, 30, 30), 15, true, result));
    assertArrayEquals(new int[15], result);
  }

  @Test
  void nullArraysAreRefused() {
    BitArray.nativeReverse(null);
    BitMatrix.nativeGetRow(null, 8, 1, 0, new boolean[8]);
    BitMatrix.nativeGetRow(new int[1], 1, 1, 0, null);
    TamsicHybridBinarizer.nativeBinarizeEntireImage(8, 8, new byte[64], null, new int[8]);
    assertFalse(FinderPatternFinder.nativeFind(32, 32, null, false, new float[12]));
    assertFalse(MultiFormatUPCEANReader.nativeDecodeRow(null, 15, true, new int[16]));
    assertEquals(
        Integer.MAX_VALUE, OneDReader.nativePatternMatchVariance(null, new int[] {1}, 179));
  }
}
