package com.quorvan.kelbar.nativetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;

import com.quorvan.kelbar.common.BitArray;
import com.quorvan.kelbar.common.BitMatrix;
import org.junit.jupiter.api.Test;

class BitAccessTest {
  @Test
  void reverseMirrorsTheRowInTheJavaArray() {
    boolean[] bits = {true, false, false, true, true};
    BitArray.nativeReverse(bits);
    assertArrayEquals(new boolean[] {true, true, false, false, true}, bits);
    boolean[] empty = {};
    BitArray.nativeReverse(empty);
    boolean[] one = {true};
    BitArray.nativeReverse(one);
    assertArrayEquals(new boolean[] {true}, one);
  }

  @Test
  void rowIgnoresHeightAndColumnReadsTheSignBit() {
    int width = 40;
    int[] bits = new int[2 * 3];
    Drawing.setPixel(bits, width, 31, 1);
    Drawing.setPixel(bits, width, 32, 1);
    Drawing.setPixel(bits, width, 31, 2);
    boolean[] expected = new boolean[width];
    expected[31] = true;
    expected[32] = true;
    for (int height : new int[] {3, 0, -1}) {
      boolean[] row = new boolean[width];
      BitMatrix.nativeGetRow(bits, width, height, 1, row);
      assertArrayEquals(expected, row);
    }
    boolean[] column = new boolean[3];
    BitMatrix.nativeGetColumn(bits, width, 3, 31, column);
    assertArrayEquals(new boolean[] {false, true, true}, column);
  }
}
