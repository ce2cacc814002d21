/*
 * Lists, for each worker, the interchangeable ways to run it, so that a test can loop over one
 * table and give every form the same arguments. Adapter templates unpack an argument struct into a
 * worker's bare pointers and integers, while the export functions take the same struct through the
 * JNI layer. An entry holds a name, the call, its kind and a CPU check, null where the form needs
 * none. All results widen to int64_t, which lets flags, scores and void workers share one shape.
 */
#include "forms.h"

#include "binarizer/binarizer.h"
#include "binarizer/block_binarizer_kernels.h"
#include "binarizer/rotated_copy_kernels.h"
#include "common/bit_access.h"
#include "common/cpu_features.h"
#include "export_forms.h"
#include "oned/guards_and_digits.h"
#include "oned/run_pattern.h"
#include "oned/symbol_decoder.h"
#include "oned/upc_ean_reader.h"
#include "qrcode/finder_pattern_finder.h"

namespace kelbar::testing {
namespace {

// Adapters from the arguments to a worker's own signature, one per signature,
// so that a table entry names only the worker.

template <void (*F)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t)>
int64_t copyWorker(const CopyArgs& a) {
  // F is a template argument, so each worker yields its own plain function and a worker of another
  // signature does not compile. The worker receives no array lengths; a touch beyond the opened
  // windows meets the fence instead. The pointer is that of element 0, which may itself be
  // inaccessible when offset leads to a later window.
  F(a.source.bytes(), a.dest.bytes(), a.offset, a.pitch, a.width, a.height);
  return 0;
}

template <void (*F)(int32_t, const uint8_t*, int32_t, int32_t, uint8_t*)>
int64_t rowBinarizerWorker(const RowBinarizerArgs& a) {
  F(a.width, a.luminances.bytes(), a.offset, a.stride, a.row.bytes());
  return 0;
}

template <void (*F)(int32_t, int32_t, const uint8_t*, uint8_t*, int32_t*)>
int64_t blockBinarizerWorker(const BlockBinarizerArgs& a) {
  F(a.width, a.height, a.luminances.bytes(), a.blockScratch.bytes(), a.matrix.ints());
  return 0;
}

template <void (*F)(uint8_t*, int32_t)>
int64_t reverseWorker(const ReverseArgs& a) {
  // The reversal is done in place, so the array must be zeroed and then filled, not patterned:
  // patterned pages are mapped read only. The cast loses nothing up to 2^31 - 1 elements.
  F(a.bits.bytes(), static_cast<int32_t>(a.bits.length()));
  return 0;
}

template <void (*F)(const int32_t*, int32_t, int32_t, uint8_t*)>
int64_t matrixRowWorker(const MatrixRowArgs& a) {
  F(a.bits.ints(), a.width, a.y, a.row.bytes());
  return 0;
}

template <void (*F)(const int32_t*, int32_t, int32_t, int32_t, uint8_t*)>
int64_t matrixColumnWorker(const MatrixColumnArgs& a) {
  F(a.bits.ints(), a.width, a.height, a.x, a.column.bytes());
  return 0;
}

template <bool (*F)(int32_t, int32_t, const int32_t*, bool, float*)>
int64_t finderWorker(const FinderArgs& a) {
  // A bool widens to 0 or 1, the values of JNI_FALSE and JNI_TRUE, so this result compares
  // directly with the export's.
  return F(a.width, a.height, a.bits.ints(), a.denseScan, a.output.floats());
}

template <bool (*F)(const uint8_t*, int32_t, int32_t, int32_t*, int32_t)>
int64_t recordPatternWorker(const RecordPatternArgs& a) {
  return F(a.row.bytes(), a.firstPixel, a.rowEnd, a.counters.ints(), a.runCount);
}

template <int32_t (*F)(const int32_t*, const int32_t*, int32_t, int32_t)>
int64_t varianceWorker(const VarianceArgs& a) {
  // Counters and pattern have the same pointer type, so swapping them would still compile.
  return F(a.counters.ints(), a.pattern.ints(), a.runCount, a.maxBarVariance);
}

template <int32_t (*F)(const uint8_t*, int32_t, int32_t, int32_t, int32_t*)>
int64_t matchDigitWorker(const MatchDigitArgs& a) {
  // Here rowEnd comes before firstPixel, the reverse of the order in recordPatternWorker. All of
  // them are int32_t, so the compiler would accept a mix-up.
  return F(a.row.bytes(), a.rowEnd, a.firstPixel, a.patternCount, a.range.ints());
}

template <bool (*F)(const uint8_t*, int32_t, int32_t, bool, const int32_t*, int32_t, int32_t*)>
int64_t locateGuardWorker(const LocateGuardArgs& a) {
  // The pattern is passed on as it stands, not as a view of a FencedArray like row and range, so
  // only patternLength tells the worker where it ends.
  return F(a.row.bytes(), a.rowEnd, a.firstPixel, a.whiteFirst, a.pattern, a.patternLength,
           a.range.ints());
}

template <int32_t (*F)(const uint8_t*, int32_t, int32_t, int32_t, char16_t*)>
int64_t decodeSymbolWorker(const DecodeSymbolArgs& a) {
  // FencedArray has no 16-bit view, hence the cast. Alignment holds when the array has element
  // size 2: it ends on a page boundary, so 13 digits start 26 bytes below one, at an even address.
  return F(a.row.bytes(), a.rowEnd, a.format, a.firstPixel,
           reinterpret_cast<char16_t*>(a.digits.bytes()));
}

template <bool (*F)(uint8_t*, int32_t, int32_t, bool, int32_t*)>
int64_t decodeRowWorker(const DecodeRowArgs& a) {
  // The row pointer is not const, so the worker may write to the row, which therefore needs
  // writable pages. Its length is the array's own, as in the export.
  return F(a.row.bytes(), static_cast<int32_t>(a.row.length()), a.formats, a.tryReverse,
           a.output.ints());
}

}  // namespace

// True only if the AVX2 forms are compiled in and the CPU can run them; other builds get false, so
// callers need no conditional of their own.
bool cpuHasAvx2() {
#if defined(KELBAR_SIMD_AVX2)
  // The qualification is needed: an unqualified call would find this function itself and recurse
  // without end.
  return kelbar::cpuHasAvx2();
#else
  return false;
#endif
}

// The tables. The ...Scalar form of a worker is its definition; forms of the
// same worker must agree with it wherever the cases compare them.

const std::vector<Form<CopyArgs>>& copyForms() {
  // Built on the first call and kept for the whole run, so references to entries stay valid and
  // each form has one address. The block binarizer test relies on that when it skips the
  // definition by comparing addresses.
  static const std::vector<Form<CopyArgs>> forms = {
    {"copyRotated", copyWorker<copyRotated>, kKernel, nullptr},
    {"copyRotatedScalar", copyWorker<copyRotatedScalar>, kKernel, nullptr},
#if defined(KELBAR_SIMD_AVX2)
    // The dispatcher takes AVX2 for large frames where it can: both forms on every case.
    {"copyRotatedSse2", copyWorker<copyRotatedSse2>, kKernel, nullptr},
    {"copyRotatedAvx2", copyWorker<copyRotatedAvx2>, kKernel, cpuHasAvx2},
#endif
    {"nativeCopy", exportCopy, kExport, nullptr},
  };
  return forms;
}

// Without a ...Scalar entry, comparing these forms shows only that kernel and export agree; an
// error common to both needs an expectation that the case works out itself.
const std::vector<Form<RowBinarizerArgs>>& rowBinarizerForms() {
  static const std::vector<Form<RowBinarizerArgs>> forms = {
      {"binarizeRow", rowBinarizerWorker<binarizeRow>, kKernel, nullptr},
      {"nativeBinarizeRow", exportBinarizeRow, kExport, nullptr},
  };
  return forms;
}

// SSE2 is part of the x86-64 baseline and has no check, but AVX2 code on a CPU without it stops
// with an illegal instruction, so that entry names cpuHasAvx2.
const std::vector<Form<BlockBinarizerArgs>>& blockBinarizerForms() {
  static const std::vector<Form<BlockBinarizerArgs>> forms = {
    {"binarizeEntireImage", blockBinarizerWorker<binarizeEntireImage>, kKernel, nullptr},
    {"binarizeEntireImageScalar", blockBinarizerWorker<binarizeEntireImageScalar>, kKernel,
     nullptr},
#if defined(KELBAR_SIMD_AVX2)
    {"binarizeEntireImageSse2", blockBinarizerWorker<binarizeEntireImageSse2>, kKernel, nullptr},
    {"binarizeEntireImageAvx2", blockBinarizerWorker<binarizeEntireImageAvx2>, kKernel, cpuHasAvx2},
#endif
    {"nativeBinarizeEntireImage", exportBinarizeEntireImage, kExport, nullptr},
  };
  return forms;
}

// Each form needs freshly filled bits: the first turns 1,0,0 into 0,0,1, and a second run on the
// same array would turn it back.
const std::vector<Form<ReverseArgs>>& reverseForms() {
  static const std::vector<Form<ReverseArgs>> forms = {
      {"reverseBitRow", reverseWorker<reverseBitRow>, kKernel, nullptr},
      {"nativeReverse", exportReverse, kExport, nullptr},
  };
  return forms;
}

const std::vector<Form<MatrixRowArgs>>& matrixRowForms() {
  static const std::vector<Form<MatrixRowArgs>> forms = {
      {"getMatrixRow", matrixRowWorker<getMatrixRow>, kKernel, nullptr},
      {"nativeGetRow", exportGetRow, kExport, nullptr},
  };
  return forms;
}

const std::vector<Form<MatrixColumnArgs>>& matrixColumnForms() {
  static const std::vector<Form<MatrixColumnArgs>> forms = {
      {"getMatrixColumn", matrixColumnWorker<getMatrixColumn>, kKernel, nullptr},
      {"nativeGetColumn", exportGetColumn, kExport, nullptr},
  };
  return forms;
}

// The definition has kind kKernel just like the fast form, so the kind alone does not tell them
// apart.
const std::vector<Form<FinderArgs>>& finderForms() {
  static const std::vector<Form<FinderArgs>> forms = {
      {"findFinderPatterns", finderWorker<findFinderPatterns>, kKernel, nullptr},
      {"findFinderPatternsScalar", finderWorker<findFinderPatternsScalar>, kKernel, nullptr},
      {"nativeFind", exportFind, kExport, nullptr},
  };
  return forms;
}

const std::vector<Form<RecordPatternArgs>>& recordPatternForms() {
  static const std::vector<Form<RecordPatternArgs>> forms = {
      {"recordPattern", recordPatternWorker<recordPattern>, kKernel, nullptr},
      {"recordPatternScalar", recordPatternWorker<recordPatternScalar>, kKernel, nullptr},
      {"nativeRecordPattern", exportRecordPattern, kExport, nullptr},
  };
  return forms;
}

const std::vector<Form<VarianceArgs>>& varianceForms() {
  static const std::vector<Form<VarianceArgs>> forms = {
      {"patternMatchVariance", varianceWorker<patternMatchVariance>, kKernel, nullptr},
      {"nativePatternMatchVariance", exportPatternMatchVariance, kExport, nullptr},
  };
  return forms;
}

// This table and the next two hold kernels only, with no export beside them, so the rowEnd given
// in the arguments need not equal the row's length.
const std::vector<Form<MatchDigitArgs>>& matchDigitForms() {
  static const std::vector<Form<MatchDigitArgs>> forms = {
      {"matchDigit", matchDigitWorker<matchDigit>, kKernel, nullptr},
      {"matchDigitScalar", matchDigitWorker<matchDigitScalar>, kKernel, nullptr},
  };
  return forms;
}

const std::vector<Form<LocateGuardArgs>>& locateGuardForms() {
  static const std::vector<Form<LocateGuardArgs>> forms = {
      {"locateGuard", locateGuardWorker<locateGuard>, kKernel, nullptr},
      {"locateGuardScalar", locateGuardWorker<locateGuardScalar>, kKernel, nullptr},
  };
  return forms;
}

const std::vector<Form<DecodeSymbolArgs>>& decodeSymbolForms() {
  static const std::vector<Form<DecodeSymbolArgs>> forms = {
      {"decodeSymbol", decodeSymbolWorker<decodeSymbol>, kKernel, nullptr},
      {"decodeSymbolScalar", decodeSymbolWorker<decodeSymbolScalar>, kKernel, nullptr},
  };
  return forms;
}

// If a case shares one row among these forms, each must leave it as it found it, or the next form
// decodes a different input.
const std::vector<Form<DecodeRowArgs>>& decodeRowForms() {
  static const std::vector<Form<DecodeRowArgs>> forms = {
      {"decodeRow", decodeRowWorker<decodeRow>, kKernel, nullptr},
      {"decodeRowScalar", decodeRowWorker<decodeRowScalar>, kKernel, nullptr},
      {"nativeDecodeRow", exportDecodeRow, kExport, nullptr},
  };
  return forms;
}

}  // namespace kelbar::testing
