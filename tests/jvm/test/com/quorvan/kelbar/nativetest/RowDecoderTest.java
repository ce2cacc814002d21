package com.quorvan.kelbar.nativetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.quorvan.kelbar.oned.MultiFormatUPCEANReader;
import com.quorvan.kelbar.oned.OneDReader;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

class RowDecoderTest {
  private static final String UPC_A_AS_EAN13 = "0360002914522";

  @Test
  void upcARowDecodesWithItsEdgesAndDigits() {
    boolean[] row = Drawing.ean13Row(UPC_A_AS_EAN13, 2, 30, 30);
    int[] output = new int[16];
    assertTrue(MultiFormatUPCEANReader.nativeDecodeRow(row, 1, false, output));
    assertArrayEquals(new int[] {1, 33, 217, 0, 3, 6, 0, 0, 0, 2, 9, 1, 4, 5, 2, 2}, output);
    assertTrue(MultiFormatUPCEANReader.nativeDecodeRow(row, 15, false, output));
    assertArrayEquals(new int[] {2, 33, 217, 3, 6, 0, 0, 0, 2, 9, 1, 4, 5, 2, 2, 2}, output);
  }

  @Test
  void mirroredRowDecodesOnlyWithTryReverse() {
    boolean[] mirrored = Drawing.mirrored(Drawing.ean13Row("5901234123457", 2, 30, 50));
    boolean[] before = mirrored.clone();
    int[] output = new int[16];
    Arrays.fill(output, -1);
    assertFalse(MultiFormatUPCEANReader.nativeDecodeRow(mirrored, 1, false, output));
    assertArrayEquals(before, mirrored);
    for (int v : output) assertEquals(-1, v);

    assertTrue(MultiFormatUPCEANReader.nativeDecodeRow(mirrored, 1, true, output));
    assertArrayEquals(new int[] {1, 237, 53, 5, 9, 0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 7}, output);
  }

  @Test
  void runsAreMeasuredAndScored() {
    boolean[] row = {false, false, true, true, true, false};
    int[] counters = new int[3];
    assertTrue(OneDReader.nativeRecordPattern(row, 0, counters));
    assertArrayEquals(new int[] {2, 3, 1}, counters);
    int[] four = {9, 9, 9, 9};
    assertFalse(OneDReader.nativeRecordPattern(row, 0, four));
    assertArrayEquals(new int[] {2, 3, 1, 0}, four);

    assertEquals(
        85, OneDReader.nativePatternMatchVariance(new int[] {3, 3}, new int[] {1, 2}, 128));
    assertEquals(Integer.MAX_VALUE,
        OneDReader.nativePatternMatchVariance(new int[] {3, 3}, new int[] {1, 2}, 127));
  }
}
