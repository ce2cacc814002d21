// nativeCopy with any offset, pitch, size and array lengths.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Draws offset, pitch, width, height and both lengths freely, then checks an accepted copy sample
// by sample against the quarter turn computed again here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint offset = in.scalar(), pitch = in.scalar(), width = in.scalar(), height = in.scalar();
  const size_t sourceLength = in.length(), destLength = in.length();
  kelbar::testing::FakeJni jni;
  // Kept outside the fake array so that the expected samples do not depend on what the call does
  // to it.
  const std::vector<uint8_t> samples = in.elements<uint8_t>(sourceLength);
  jbyteArray source = jni.bytes(samples);
  jbyteArray dest = jni.bytes(std::vector<uint8_t>(destLength, 0xEE));
  runFuzzedExport(
      flags, jni,
      {{{source, Role::kInput, JNI_ABORT}, {dest, Role::kOutput, 0}},
       [=](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
         Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
             env, nullptr, static_cast<jbyteArray>(a[0]), static_cast<jbyteArray>(a[1]), offset,
             pitch, width, height);
         return 0;
       },
       0,
       false,
       [&](kelbar::testing::FakeJni& j) {
         // Each output sample is the source sample the quarter turn maps to it.
         const std::vector<uint8_t> out = j.bytesOf(dest);
         if (width < 1) return;  // nothing copied, whatever the height
         for (int64_t i = 0; i < height; ++i) {
           for (int64_t k = 0; k < width; ++k) {
             // Output row i starts i samples before offset and steps one pitch per sample. Offset
             // 2, pitch 3, width 2, height 3 on samples 0 to 5 gives rows 2 5, 1 4 and 0 3. The
             // 64-bit pitch keeps k * pitch from overflowing.
             const int64_t from = offset - i + k * static_cast<int64_t>(pitch);
             require(out[i * width + k] == samples[from], "a sample copied from elsewhere");
           }
         }
       }});
  return 0;
}
