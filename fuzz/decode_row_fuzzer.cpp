// nativeDecodeRow on any row, format mask, direction and output length.
#include "export_fuzzing.h"
#include "jni/exports.h"
#include "oned/upc_ean_reader.h"

using namespace kelbar::fuzzing;

namespace {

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
  jbooleanArray row = jni.booleans(in.elements<uint8_t>(rowLength));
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
         if (!found) {
           require(out == std::vector<int32_t>(outputLength, -7),
                   "output written although nothing was found");
           return;
         }
         requireSymbol(out, formats, static_cast<int32_t>(rowLength), tryReverse != 0);
       }});
  return 0;
}
