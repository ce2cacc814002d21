// nativeBinarizeRow with any width, offset, stride and array lengths.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Width, offset and stride come before the two lengths and the samples. In the seeds a stride of 1
// follows a frame row and a stride of one frame width follows a column.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint width = in.scalar(), offset = in.scalar(), stride = in.scalar();
  const size_t samples = in.length(), rowLength = in.length();
  kelbar::testing::FakeJni jni;
  jbyteArray luminances = jni.bytes(in.elements<uint8_t>(samples));
  // 7 is not a boolean value, so a pixel among the first `width` that the export leaves unwritten
  // fails requireBits.
  jbooleanArray row = jni.booleans(std::vector<uint8_t>(rowLength, 7));
  runFuzzedExport(
      flags, jni,
      {{{luminances, Role::kInput, JNI_ABORT}, {row, Role::kOutput, 0}},
       [=](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
         Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
             env, nullptr, width, static_cast<jbyteArray>(a[0]), offset, stride,
             static_cast<jbooleanArray>(a[1]));
         return 0;
       },
       0,
       false,
       [&](kelbar::testing::FakeJni& j) {
         requireBits(j.booleansOf(row), width, "row byte not 0 or 1");
       }});
  return 0;
}
