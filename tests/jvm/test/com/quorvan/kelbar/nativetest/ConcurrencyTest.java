package com.quorvan.kelbar.nativetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.quorvan.android.apps.tamsic.barcode.RotatedPlanarYUVLuminanceSource;
import com.quorvan.android.apps.tamsic.barcode.TamsicHybridBinarizer;
import com.quorvan.kelbar.common.BitArray;
import com.quorvan.kelbar.common.BitMatrix;
import com.quorvan.kelbar.oned.MultiFormatUPCEANReader;
import com.quorvan.kelbar.oned.OneDReader;
import com.quorvan.kelbar.qrcode.detector.FinderPatternFinder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;

/** Many threads call all ten exports at once, each on arrays of its own. */
class ConcurrencyTest {
  private static final int WIDTH = 160;
  private static final int HEIGHT = 120;
  private static final int THREADS = 12;
  private static final int ROUNDS = 150;

  /** The inputs of one thread, copies of the same drawn frame, matrix and row. */
  private static final class Inputs {
    final int[] bits;
    final byte[] frame;
    final boolean[] row;

    Inputs(int[] bits, byte[] frame, boolean[] row) {
      this.bits = bits.clone();
      this.frame = frame.clone();
      this.row = row.clone();
    }
  }

  /** One call of each export on fresh outputs; each result as the arrays it wrote and returned. */
  private static List<int[]> callAll(Inputs in) {
    List<int[]> results = new ArrayList<>();
    boolean[] reversed = in.row.clone();
    BitArray.nativeReverse(reversed);
    results.add(ints(reversed));

    boolean[] matrixRow = new boolean[WIDTH];
    BitMatrix.nativeGetRow(in.bits, WIDTH, HEIGHT, 40, matrixRow);
    results.add(ints(matrixRow));
    boolean[] column = new boolean[HEIGHT];
    BitMatrix.nativeGetColumn(in.bits, WIDTH, HEIGHT, 37, column);
    results.add(ints(column));

    float[] centres = new float[12];
    boolean found = FinderPatternFinder.nativeFind(WIDTH, HEIGHT, in.bits, false, centres);
    int[] finder = new int[13];
    finder[12] = found ? 1 : 0;
    for (int i = 0; i < 12; i++) finder[i] = Float.floatToIntBits(centres[i]);
    results.add(finder);

    boolean[] line = new boolean[WIDTH];
    TamsicHybridBinarizer.nativeBinarizeRow(WIDTH, in.frame, 50 * WIDTH, 1, line);
    results.add(ints(line));
    int[] matrix = new int[Drawing.rowWords(WIDTH) * HEIGHT];
    TamsicHybridBinarizer.nativeBinarizeEntireImage(
        WIDTH, HEIGHT, in.frame, new byte[(WIDTH >> 3) * (HEIGHT >> 3)], matrix);
    results.add(matrix);

    byte[] turned = new byte[WIDTH * HEIGHT];
    RotatedPlanarYUVLuminanceSource.nativeCopy(in.frame, turned, WIDTH - 1, WIDTH, HEIGHT, WIDTH);
    results.add(ints(turned));

    int[] counters = new int[5];
    boolean measured = OneDReader.nativeRecordPattern(in.row, 30, counters);
    results.add(with(counters, measured ? 1 : 0));
    results.add(new int[] {
        OneDReader.nativePatternMatchVariance(counters, new int[] {1, 1, 2, 3, 1}, 179)});

    int[] symbol = new int[16];
    boolean decoded = MultiFormatUPCEANReader.nativeDecodeRow(in.row.clone(), 15, true, symbol);
    results.add(with(symbol, decoded ? 1 : 0));
    return results;
  }

  private static int[] ints(boolean[] a) {
    int[] out = new int[a.length];
    for (int i = 0; i < a.length; i++) out[i] = a[i] ? 1 : 0;
    return out;
  }

  private static int[] ints(byte[] a) {
    int[] out = new int[a.length];
    for (int i = 0; i < a.length; i++) out[i] = a[i];
    return out;
  }

  private static int[] with(int[] a, int last) {
    int[] out = Arrays.copyOf(a, a.length + 1);
    out[a.length] = last;
    return out;
  }

  @Test
  void concurrentCallsGiveTheResultsOfTheSameCallsMadeAlone() throws Exception {
    int[] bits = new int[Drawing.rowWords(WIDTH) * HEIGHT];
    Drawing.drawFinder(bits, WIDTH, 10, 10, 3);
    Drawing.drawFinder(bits, WIDTH, 70, 10, 3);
    Drawing.drawFinder(bits, WIDTH, 10, 70, 3);
    byte[] frame = Drawing.luminanceOf(bits, WIDTH, HEIGHT);
    Random noise = new Random(8);
    for (int i = 0; i < frame.length; i++) frame[i] += (byte) (noise.nextInt(17) - 8);
    boolean[] row = Drawing.ean13Row("5901234123457", 2, 30, 30);

    List<int[]> alone = callAll(new Inputs(bits, frame, row));
    assertEquals(1, alone.get(3)[12], "the finder patterns are found");
    assertEquals(1, alone.get(9)[16], "the symbol is decoded");

    ExecutorService pool = Executors.newFixedThreadPool(THREADS);
    CountDownLatch start = new CountDownLatch(1);
    List<Future<Integer>> mismatches = new ArrayList<>();
    for (int t = 0; t < THREADS; t++) {
      mismatches.add(pool.submit(() -> {
        Inputs own = new Inputs(bits, frame, row);
        start.await();
        int wrong = 0;
        for (int round = 0; round < ROUNDS; round++) {
          List<int[]> results = callAll(own);
          for (int k = 0; k < results.size(); k++) {
            if (!Arrays.equals(alone.get(k), results.get(k)))
              wrong++;
          }
        }
        // The inputs are only read: every thread's copies are as they were drawn.
        assertArrayEquals(bits, own.bits);
        assertArrayEquals(frame, own.frame);
        assertArrayEquals(row, own.row);
        return wrong;
      }));
    }
    start.countDown();
    int wrong = 0;
    for (Future<Integer> f : mismatches) wrong += f.get(120, TimeUnit.SECONDS);
    pool.shutdown();
    assertTrue(pool.awaitTermination(10, TimeUnit.SECONDS));
    assertEquals(0, wrong, "results that differ from the same call made alone");
  }
}
