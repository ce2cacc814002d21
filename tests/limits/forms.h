#pragma once
// Every form of every worker that the limits family calls: one table per
// worker, in forms.cpp, each entry a name, an adapter from the worker's
// arguments (arrays as FencedArrays, so that an export can take their lengths)
// and, for kernels that not every machine runs, a test of this machine.
//
// Adding a kernel is one line in its worker's table, for instance
//   {"copyRotatedAvx2", copyWorker<copyRotatedAvx2>, kKernel, cpuHasAvx2},
// (inside #if where the kernel is not built on every target), after which
// every case of that worker runs it too. A kernel named ...Scalar is taken
// as the worker's definition: the cases that touch gigabytes leave it out,
// and the cases that compare forms compare the others with it.
#include <cstdint>
#include <vector>

#include "fenced_array.h"

namespace kelbar::testing {

enum FormKind {
  kKernel,  // the worker itself, called directly
  kExport,  // the export that calls it, through the entry layer and a fake JNIEnv
};

template <typename Args>
struct Form {
  const char* name;
  // Calls the form; its result as an integer (0 for void, 0 / 1 for booleans).
  int64_t (*call)(const Args&);
  FormKind kind;
  // Whether this machine can run the form; null for every machine.
  bool (*runnable)();
};

// copyRotated(source, dest, offset, pitch, width, height).
struct CopyArgs {
  const FencedArray& source;
  const FencedArray& dest;
  int32_t offset;
  int32_t pitch;
  int32_t width;
  int32_t height;
};

// binarizeRow(width, luminances, offset, stride, row).
struct RowBinarizerArgs {
  int32_t width;
  const FencedArray& luminances;
  int32_t offset;
  int32_t stride;
  const FencedArray& row;
};

// binarizeEntireImage(width, height, luminances, blockScratch, matrix).
struct BlockBinarizerArgs {
  int32_t width;
  int32_t height;
  const FencedArray& luminances;
  const FencedArray& blockScratch;
  const FencedArray& matrix;
};

// reverseBitRow(bits, length), length being that of the array.
struct ReverseArgs {
  const FencedArray& bits;
};

// getMatrixRow(bits, width, y, row); the export also takes a height, which it ignores.
struct MatrixRowArgs {
  const FencedArray& bits;
  int32_t width;
  int32_t y;
  const FencedArray& row;
};

// getMatrixColumn(bits, width, height, x, column).
struct MatrixColumnArgs {
  const FencedArray& bits;
  int32_t width;
  int32_t height;
  int32_t x;
  const FencedArray& column;
};

// findFinderPatterns(width, height, bits, denseScan, output).
struct FinderArgs {
  int32_t width;
  int32_t height;
  const FencedArray& bits;
  bool denseScan;
  const FencedArray& output;
};

// recordPattern(row, firstPixel, rowEnd, counters, runCount); the export takes
// rowEnd and runCount from the lengths of row and counters.
struct RecordPatternArgs {
  const FencedArray& row;
  int32_t firstPixel;
  int32_t rowEnd;
  const FencedArray& counters;
  int32_t runCount;
};

// patternMatchVariance(counters, pattern, runCount, maxBarVariance); the export
// takes runCount from the length of pattern.
struct VarianceArgs {
  const FencedArray& counters;
  const FencedArray& pattern;
  int32_t runCount;
  int32_t maxBarVariance;
};

// matchDigit(row, rowEnd, firstPixel, patternCount, range).
struct MatchDigitArgs {
  const FencedArray& row;
  int32_t rowEnd;
  int32_t firstPixel;
  int32_t patternCount;
  const FencedArray& range;
};

// locateGuard(row, rowEnd, firstPixel, whiteFirst, pattern, patternLength, range).
struct LocateGuardArgs {
  const FencedArray& row;
  int32_t rowEnd;
  int32_t firstPixel;
  bool whiteFirst;
  const int32_t* pattern;
  int32_t patternLength;
  const FencedArray& range;
};

// decodeSymbol(row, rowEnd, format, firstPixel, digits).
struct DecodeSymbolArgs {
  const FencedArray& row;
  int32_t rowEnd;
  int32_t format;
  int32_t firstPixel;
  const FencedArray& digits;
};

// decodeRow(row, width, formats, tryReverse, output), width being the row's length.
struct DecodeRowArgs {
  const FencedArray& row;
  int32_t formats;
  bool tryReverse;
  const FencedArray& output;
};

// For the entries of kernels that only some x86 processors run.
bool cpuHasAvx2();

const std::vector<Form<CopyArgs>>& copyForms();
const std::vector<Form<RowBinarizerArgs>>& rowBinarizerForms();
const std::vector<Form<BlockBinarizerArgs>>& blockBinarizerForms();
const std::vector<Form<ReverseArgs>>& reverseForms();
const std::vector<Form<MatrixRowArgs>>& matrixRowForms();
const std::vector<Form<MatrixColumnArgs>>& matrixColumnForms();
const std::vector<Form<FinderArgs>>& finderForms();
const std::vector<Form<RecordPatternArgs>>& recordPatternForms();
const std::vector<Form<VarianceArgs>>& varianceForms();
const std::vector<Form<MatchDigitArgs>>& matchDigitForms();
const std::vector<Form<LocateGuardArgs>>& locateGuardForms();
const std::vector<Form<DecodeSymbolArgs>>& decodeSymbolForms();
const std::vector<Form<DecodeRowArgs>>& decodeRowForms();

}  // namespace kelbar::testing
