// The extent checks at their edges: an exact fit runs, one element more is refused,
// and sizes whose 32-bit products or sums would wrap are refused, not wrapped.
#include "jni/array_extents.h"

#include <gtest/gtest.h>

#include <climits>

namespace kelbar {
namespace {

TEST(ArrayExtents, StridedIndices) {
  EXPECT_TRUE(stridedIndicesFit(0, 1, 5, 5));
  EXPECT_FALSE(stridedIndicesFit(1, 1, 5, 5));
  EXPECT_TRUE(stridedIndicesFit(4, -1, 5, 5));
  EXPECT_FALSE(stridedIndicesFit(3, -1, 5, 5));
  EXPECT_TRUE(stridedIndicesFit(2, 0, 1000, 3));  // a zero stride reads one sample again and again
  EXPECT_FALSE(stridedIndicesFit(-1, 0, 1, 3));
  EXPECT_TRUE(stridedIndicesFit(-100, 7, 0, 0));  // nothing to read
  EXPECT_FALSE(stridedIndicesFit(0, INT_MAX, INT_MAX, INT_MAX));
  EXPECT_FALSE(stridedIndicesFit(INT_MAX, INT_MIN, 3, INT_MAX));
}

TEST(ArrayExtents, MatrixRowAndColumn) {
  // width 33: two words a row.
  EXPECT_TRUE(matrixRowFits(33, 2, 6, 33));
  EXPECT_FALSE(matrixRowFits(33, 3, 6, 33));
  EXPECT_FALSE(matrixRowFits(33, 2, 5, 33));
  EXPECT_FALSE(matrixRowFits(33, 2, 6, 32));
  EXPECT_FALSE(matrixRowFits(33, INT_MAX, INT_MAX, 33));
  EXPECT_TRUE(matrixRowFits(0, -1, 0, 0));
  // width 40, column 33 reads the second word of each row.
  EXPECT_TRUE(matrixColumnFits(40, 3, 33, 6, 3));
  EXPECT_FALSE(matrixColumnFits(40, 3, 33, 5, 3));
  EXPECT_TRUE(matrixColumnFits(40, 3, 31, 5, 3));
  EXPECT_FALSE(matrixColumnFits(40, 3, 31, 5, 2));
  EXPECT_FALSE(matrixColumnFits(40, 3, -1, 6, 3));
  EXPECT_FALSE(matrixColumnFits(INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX));
  EXPECT_TRUE(matrixColumnFits(40, 0, -5, 0, 0));
}

TEST(ArrayExtents, FramesAndCopies) {
  EXPECT_TRUE(packedMatrixFits(33, 4, 8));
  EXPECT_FALSE(packedMatrixFits(33, 4, 7));
  EXPECT_FALSE(packedMatrixFits(INT_MAX, INT_MAX, INT_MAX));
  EXPECT_TRUE(entireImageFits(47, 41, 47 * 41, 5 * 5, 2 * 41));
  EXPECT_FALSE(entireImageFits(47, 41, 47 * 41 - 1, 25, 82));
  EXPECT_FALSE(entireImageFits(47, 41, 47 * 41, 24, 82));
  EXPECT_FALSE(entireImageFits(47, 41, 47 * 41, 25, 81));
  EXPECT_FALSE(entireImageFits(65536, 65536, INT_MAX, INT_MAX, INT_MAX));
  EXPECT_TRUE(entireImageFits(0, 9, 0, 0, 0));
  EXPECT_FALSE(entireImageFits(-1, 9, 100, 100, 100));
  // The whole 3 x 2 plane turned: indices 0 .. 5.
  EXPECT_TRUE(rotatedCopyFits(2, 3, 2, 3, 6, 6));
  EXPECT_FALSE(rotatedCopyFits(2, 3, 2, 3, 5, 6));
  EXPECT_FALSE(rotatedCopyFits(2, 3, 2, 3, 6, 5));
  EXPECT_FALSE(rotatedCopyFits(1, 3, 2, 3, 6, 6));
  // A negative pitch walks backwards through the source.
  EXPECT_TRUE(rotatedCopyFits(5, -3, 2, 3, 6, 6));
  EXPECT_FALSE(rotatedCopyFits(4, -3, 2, 3, 6, 6));
  EXPECT_FALSE(rotatedCopyFits(INT_MAX, INT_MAX, INT_MAX, 1, INT_MAX, INT_MAX));
  EXPECT_TRUE(rowSamplesFit(3, 1, 2, 6, 3));
  EXPECT_FALSE(rowSamplesFit(3, 1, 2, 5, 3));
  EXPECT_FALSE(rowSamplesFit(3, 1, 2, 6, 2));
}

TEST(ArrayExtents, FinderAndOneDimensionalCalls) {
  // The finder needs the matrix and twelve floats; an empty frame needs no words.
  EXPECT_TRUE(finderCallFits(33, 4, 8, 12));
  EXPECT_FALSE(finderCallFits(33, 4, 8, 11));
  EXPECT_FALSE(finderCallFits(33, 4, 7, 12));
  EXPECT_TRUE(finderCallFits(0, 4, 0, 12));
  EXPECT_FALSE(finderCallFits(INT_MAX, INT_MAX, INT_MAX, 12));
  // A first pixel past the row measures nothing and is in range; a negative one is not.
  EXPECT_TRUE(runMeasureFits(0, 1));
  EXPECT_TRUE(runMeasureFits(INT_MAX, 1));
  EXPECT_FALSE(runMeasureFits(-1, 5));
  EXPECT_FALSE(runMeasureFits(3, 0));
  EXPECT_TRUE(runScoreFits(4, 4));
  EXPECT_TRUE(runScoreFits(9, 1));
  EXPECT_FALSE(runScoreFits(3, 4));
  EXPECT_FALSE(runScoreFits(5, 0));
  EXPECT_TRUE(rowResultFits(16));
  EXPECT_FALSE(rowResultFits(15));
}

}  // namespace
}  // namespace kelbar
