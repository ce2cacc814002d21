// nativeRecordPattern on any row, first pixel and counter count.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Draws a row, a first pixel and up to 63 counters, runs the export through runFuzzedExport and,
// when a measurement was reported, checks the counters. The result reaches that check through a
// local both lambdas capture by reference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint firstPixel = in.scalar();
  const size_t rowLength = in.length(), counterCount = in.length() % 64;
  kelbar::testing::FakeJni jni;
  jbooleanArray row = jni.booleans(in.elements<uint8_t>(rowLength));
  // A counter the worker left unwritten would keep its 99 and count towards the total below. A
  // count of 0 makes an empty array, which runMeasureFits refuses.
  jintArray counters = jni.ints(std::vector<int32_t>(counterCount, 99));
  int64_t measured = 0;
  runFuzzedExport(flags, jni,
                  {{{row, Role::kInput, JNI_ABORT}, {counters, Role::kOutput, 0}},
                   [&](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     measured = Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
                         env, nullptr, static_cast<jbooleanArray>(a[0]), firstPixel,
                         static_cast<jintArray>(a[1]));
                     return measured;
                   },
                   0,
                   true,
                   [&](kelbar::testing::FakeJni& j) {
                     // Measured runs are positive and fit in the row from firstPixel on.
                     if (!measured) return;
                     int64_t total = 0;
                     for (int32_t c : j.intsOf(counters)) {
                       require(c > 0, "a measured run of no pixel");
                       total += c;
                     }
                     // With 10 pixels and firstPixel 4, runs of 3, 2 and 1 add up to 6 and just
                     // fit.
                     require(total <= static_cast<int64_t>(rowLength) - firstPixel,
                             "runs longer than the row");
                   }});
  return 0;
}
