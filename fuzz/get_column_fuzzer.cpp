// nativeGetColumn with any matrix size, column index and array lengths.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Checks an accepted call against the packed matrix, reading the expected pixels with plain
// shifts. The index x and both lengths are free, so the comparison counts on refused calls never
// reaching afterRun.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint width = in.scalar(), height = in.scalar(), x = in.scalar();
  const size_t words = in.length(), columnLength = in.length();
  kelbar::testing::FakeJni jni;
  jintArray bits = jni.ints(in.elements<int32_t>(words));
  // 7 cannot equal a single bit, so a pixel left unwritten fails the comparison.
  jbooleanArray column = jni.booleans(std::vector<uint8_t>(columnLength, 7));
  runFuzzedExport(flags, jni,
                  {{{bits, Role::kInput, JNI_ABORT}, {column, Role::kOutput, 0}},
                   [=](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(
                         env, nullptr, static_cast<jintArray>(a[0]), width, height, x,
                         static_cast<jbooleanArray>(a[1]));
                     return 0;
                   },
                   0,
                   false,
                   [&](kelbar::testing::FakeJni& j) {
                     // Pixel y of the column is bit x % 32 of word y * rowWords + x / 32.
                     const std::vector<uint8_t> out = j.booleansOf(column);
                     const std::vector<int32_t> words = j.intsOf(bits);
                     // Rounds up to whole words, so width 40 gives 2; widening first keeps width +
                     // 31 from overflowing.
                     const int64_t rowWords = (static_cast<int64_t>(width) + 31) >> 5;
                     for (int64_t py = 0; py < height; ++py) {
                       // With width 40, x 37 and py 3 this reads word 3 * 2 + 1 = 7, and the test
                       // below takes its bit 5.
                       const uint32_t word = static_cast<uint32_t>(words[py * rowWords + (x >> 5)]);
                       require(out[py] == ((word >> (x & 31)) & 1),
                               "column pixel differs from the matrix");
                     }
                   }});
  return 0;
}
