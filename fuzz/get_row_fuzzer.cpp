// nativeGetRow with any matrix size, row index and array lengths.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// The row index y is fixed while px walks the width, so consecutive pixels come from the same word
// until px crosses a multiple of 32. A width of zero or less compares nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint width = in.scalar(), height = in.scalar(), y = in.scalar();
  const size_t words = in.length(), rowLength = in.length();
  kelbar::testing::FakeJni jni;
  jintArray bits = jni.ints(in.elements<int32_t>(words));
  // The fill of 7 differs from both bit values, which exposes a pixel the export skipped.
  jbooleanArray row = jni.booleans(std::vector<uint8_t>(rowLength, 7));
  runFuzzedExport(flags, jni,
                  {{{bits, Role::kInput, JNI_ABORT}, {row, Role::kOutput, 0}},
                   [=](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(
                         env, nullptr, static_cast<jintArray>(a[0]), width, height, y,
                         static_cast<jbooleanArray>(a[1]));
                     return 0;
                   },
                   0,
                   false,
                   [&](kelbar::testing::FakeJni& j) {
                     // Pixel x of the row is bit x % 32 of word y * rowWords + x / 32.
                     const std::vector<uint8_t> out = j.booleansOf(row);
                     const std::vector<int32_t> words = j.intsOf(bits);
                     // Rows start on a word boundary: width 70 takes (70 + 31) >> 5 = 3 words, and
                     // the top 26 bits of the last one lie past the row and are not compared.
                     const int64_t rowWords = (static_cast<int64_t>(width) + 31) >> 5;
                     for (int64_t px = 0; px < width; ++px) {
                       // With width 70, y 2 and px 69, the word is 2 * 3 + 2 = 8 and the bit is 5.
                       const uint32_t word = static_cast<uint32_t>(words[y * rowWords + (px >> 5)]);
                       require(out[px] == ((word >> (px & 31)) & 1),
                               "row pixel differs from the matrix");
                     }
                   }});
  return 0;
}
