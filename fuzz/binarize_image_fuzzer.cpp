// nativeBinarizeEntireImage with any frame size and array lengths.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Reads the flags, the frame size, three array lengths and then the luminances, in the order in
// which the binarize_image seeds are written. The lengths are drawn apart from the frame size, so
// they need not fit it. With no afterRun, the shared rules are the whole check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint width = in.scalar(), height = in.scalar();
  const size_t pixels = in.length(), scratch = in.length(), words = in.length();
  kelbar::testing::FakeJni jni;
  jbyteArray luminances = jni.bytes(in.elements<uint8_t>(pixels));
  jbyteArray blockScratch = jni.bytes(std::vector<uint8_t>(scratch, 0xEE));
  jintArray matrix = jni.ints(std::vector<int32_t>(words, -1));
  runFuzzedExport(
      flags, jni,
      {{{luminances, Role::kInput, JNI_ABORT},
        {blockScratch, Role::kScratch, JNI_ABORT},
        {matrix, Role::kOutput, 0}},
       [=](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
         Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
             env, nullptr, width, height, static_cast<jbyteArray>(a[0]),
             static_cast<jbyteArray>(a[1]), static_cast<jintArray>(a[2]));
         // The export gives no result, so 0 also equals the refusal value; runFuzzedExport tells a
         // refusal by its release modes.
         return 0;
       },
       0,
       false,
       nullptr});
  return 0;
}
