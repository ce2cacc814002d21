// nativeDecodeRow on any row, format mask, direction and output length, held
// to the pixel-by-pixel decoder and to the decoder of packed matrix rows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "export_fuzzing.h"
#include "jni/exports.h"
#include "oned/upc_ean_reader.h"

using namespace kelbar::fuzzing;

namespace {

// The row packed as row 0 of a PackedBitMatrix.
std::vector<int32_t> packed(const std::vector<uint8_t>& row) {
  std::vector<int32_t> words((row.size() + 31) / 32);
  for (size_t x = 0; x < row.size(); ++x) {
    if (row[x] != 0) words[x / 32] |= static_cast<int32_t>(uint32_t{1} << (x % 32));
  }
  return words;
}

// What decodeRowScalar and decodeMatrixRow give for the row: the result the
// export must have returned.
void requireSameAsDefinition(std::vector<uint8_t> row, int32_t formats, bool tryReverse, bool found,
                             const std::vector<int32_t>& out) {
  const int32_t width = static_cast<int32_t>(row.size());
  const std::vector<int32_t> words = packed(row);
  std::vector<int32_t> scalar(kelbar::kRowDecodeResultSize, -7);
  const bool scalarFound =
      kelbar::decodeRowScalar(row.data(), width, formats, tryReverse, scalar.data());
  require(found == scalarFound, "found differs from the pixel decoder");
  if (found) {
    require(std::equal(scalar.begin(), scalar.end(), out.begin()),
            "result differs from the pixel decoder");
  }
  std::vector<int32_t> fromWords(kelbar::kRowDecodeResultSize, -7);
  const bool wordsFound = kelbar::decodeMatrixRow(words.empty() ? nullptr : words.data(), width, 0,
                                                  formats, tryReverse, fromWords.data());
  require(wordsFound == scalarFound && (!found || fromWords == scalar),
          "the matrix row decodes otherwise");
}

// A found symbol is one of the wanted formats, lies in the row (left to right
// unless the row was mirrored), and its digits pass the check digit.
void requireSymbol(const std::vector<int32_t>& out, int32_t formats, int32_t width,
                   bool tryReverse) {
  const int32_t format = out[kelbar::kResultFormat];
  const int32_t digits = kelbar::symbolDigitCount(format);
  require(digits > 0, "not a format");
  require((formats & format) != 0, "a format not wanted");
  const int32_t left = out[kelbar::kResultLeftX], right = out[kelbar::kResultRightX];
  require(left >= 0 && left <= width && right >= 0 && right <= width,
          "symbol edges outside the row");
  require(tryReverse || left < right, "edges reversed in a forward pass");
  const int32_t* digit = &out[kelbar::kResultDigits];
  for (int32_t i = 0; i < digits; ++i)
    require(digit[i] >= 0 && digit[i] <= 9, "a digit outside 0-9");
  if (format == kelbar::kFormatUpcE) return;  // checks its expansion; left to the unit tests
  // From the check digit leftwards, weights 1, 3, 1, 3, ...
  int32_t sum = 0;
  for (int32_t i = digits - 1, k = 0; i >= 0; --i, ++k) sum += digit[i] * (k % 2 ? 3 : 1);
  require(sum % 10 == 0, "digits that fail their check digit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint formats = in.scalar();
  const jboolean tryReverse = in.byte();
  const size_t rowLength = in.length(), outputLength = in.length() % 64;
  kelbar::testing::FakeJni jni;
  const std::vector<uint8_t> pixels = in.elements<uint8_t>(rowLength);
  jbooleanArray row = jni.booleans(pixels);
  jintArray output = jni.ints(std::vector<int32_t>(outputLength, -7));
  int64_t found = 0;
  runFuzzedExport(
      flags, jni,
      {{{row, tryReverse ? Role::kScratch : Role::kInput, JNI_ABORT}, {output, Role::kOutput, 0}},
       [&](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
         found = Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
             env, nullptr, static_cast<jbooleanArray>(a[0]), formats, tryReverse,
             static_cast<jintArray>(a[1]));
         return found;
       },
       0,
       true,
       [&](kelbar::testing::FakeJni& j) {
         const std::vector<int32_t> out = j.intsOf(output);
         if (outputLength >= static_cast<size_t>(kelbar::kRowDecodeResultSize)) {
           requireSameAsDefinition(pixels, formats, tryReverse != 0, found != 0, out);
         }
         if (!found) {
           require(out == std::vector<int32_t>(outputLength, -7),
                   "output written although nothing was found");
           return;
         }
         requireSymbol(out, formats, static_cast<int32_t>(rowLength), tryReverse != 0);
       }});
  return 0;
}
