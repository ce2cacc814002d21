// nativeReverse on a boolean[] of any length and content.
#include <algorithm>

#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Reverses a row twice over, once with std::reverse for the expected content and once through the
// export, and requires the two to agree byte for byte, not just in black and white.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const size_t length = in.length();
  kelbar::testing::FakeJni jni;
  std::vector<uint8_t> content = in.elements<uint8_t>(length);
  jbooleanArray bits = jni.booleans(content);
  // Must follow the making of bits, which takes the row in its first order; from here on content
  // is the expected result.
  std::reverse(content.begin(), content.end());
  runFuzzedExport(flags, jni,
                  {{{bits, Role::kOutput, 0}},
                   [](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     Java_com_quorvan_kelbar_common_BitArray_nativeReverse(
                         env, nullptr, static_cast<jbooleanArray>(a[0]));
                     return 0;
                   },
                   0,
                   false,
                   [&](kelbar::testing::FakeJni& j) {
                     require(j.booleansOf(bits) == content, "row not reversed");
                   }});
  return 0;
}
