// nativeFind on any packed matrix, size and output length.
#include <cmath>

#include "export_fuzzing.h"
#include "jni/exports.h"
#include "qrcode/finder_pattern_finder.h"

using namespace kelbar::fuzzing;

// Draws the matrix size, the dense flag, two lengths and then the words, and checks where the
// reported centres lie, not whether they are the right ones. The matrix is an input released with
// mode 0, so even after a copy-back it must equal its earlier snapshot.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const CallFlags flags = readFlags(in);
  const jint width = in.scalar(), height = in.scalar();
  const jboolean dense = in.byte();
  const size_t words = in.length(), outputLength = in.length();
  kelbar::testing::FakeJni jni;
  jintArray bits = jni.ints(in.elements<int32_t>(words));
  // -3.5 is negative, so a centre coordinate left unwritten by a successful call fails the range
  // check below.
  jfloatArray output = jni.floats(std::vector<float>(outputLength, -3.5f));
  const std::vector<float> untouched(outputLength, -3.5f);
  // Set in the call and read in afterRun, which is handed the arrays but not the result; both
  // lambdas capture by reference for this.
  int64_t found = 0;
  runFuzzedExport(flags, jni,
                  {{{bits, Role::kInput, 0}, {output, Role::kOutput, 0}},
                   [&](JNIEnv* env, const std::vector<jarray>& a) -> int64_t {
                     found = Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
                         env, nullptr, width, height, static_cast<jintArray>(a[0]), dense,
                         static_cast<jfloatArray>(a[1]));
                     return found;
                   },
                   0,
                   true,
                   [&](kelbar::testing::FakeJni& j) {
                     const std::vector<float> out = j.floatsOf(output);
                     // Nothing found leaves the output as it was; found centres lie in the matrix.
                     if (!found)
                       require(out == untouched, "output written although nothing was found");
                     for (int32_t k = 0; found && k < kelbar::kFinderResultCentres; ++k) {
                       const float* centre = &out[kelbar::kFinderCentreFloats * k];
                       const float cx = centre[kelbar::kCentreX], cy = centre[kelbar::kCentreY];
                       // The far edges are inclusive: with width 40, a cx of 40.0 passes and 40.5
                       // fails.
                       require(std::isfinite(cx) && std::isfinite(cy) && cx >= 0 && cy >= 0 &&
                                   cx <= static_cast<float>(width) &&
                                   cy <= static_cast<float>(height),
                               "a finder centre outside the matrix");
                     }
                   }});
  return 0;
}
