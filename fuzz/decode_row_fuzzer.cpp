// nativeDecodeRow on any row, format mask, direction and output length.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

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
  runFuzzedExport(flags, jni,
                  {{{row, tryReverse ? Role::kScratch : Role::kInput, JNI_ABORT}, {output, Role::kOutput, 0}},
                   [&](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     found = Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
                         env, nullptr, static_cast<jbooleanArray>(a[0]), formats, tryReverse,
                         static_cast<jintArray>(a[1]));
                     return found;
                   },
                   0, true,
                   [&](kelbar::testing::FakeJni& j) {
                     if (!found) {
                       require(j.intsOf(output) == std::vector<int32_t>(outputLength, -7),
                               "output written although nothing was found");
                     }
                   }});
  return 0;
}
