// nativePatternMatchVariance on any counters, pattern and variance limit.
#include "export_fuzzing.h"
#include "jni/exports.h"

using namespace kelbar::fuzzing;

// Turns the input bytes into call flags, a variance limit and two int arrays, then runs the export
// on them through runFuzzedExport. Both arrays are declared as inputs, each with the release mode
// the export uses for it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint maxBarVariance = in.scalar();
  // The lengths, 0 to 63, are drawn independently, so an empty pattern or one longer than the
  // counters, which runScoreFits refuses, can come up too.
  const size_t counterCount = in.length() % 64, patternLength = in.length() % 64;
  kelbar::testing::FakeJni jni;
  std::vector<int32_t> runs(counterCount), widths(patternLength);
  // Small values mostly, as real runs and widths are; any value now and then.
  for (int32_t& r : runs) r = in.scalar();
  for (int32_t& w : widths) w = in.scalar();
  jintArray counters = jni.ints(runs);
  jintArray pattern = jni.ints(widths);
  runFuzzedExport(flags, jni,
                  {{{counters, Role::kInput, JNI_ABORT}, {pattern, Role::kInput, 0}},
                   [=](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     return Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
                         env, nullptr, static_cast<jintArray>(a[0]), static_cast<jintArray>(a[1]),
                         maxBarVariance);
                   },
                   INT32_MAX,
                   false,
                   nullptr});
  return 0;
}
