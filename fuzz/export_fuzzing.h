#pragma once
// The checks every fuzzed export call must pass, whatever its input: no JNI call
// but the pins, lengths and releases; pins in parameter order, each released once,
// in the same order, with its role's mode or, on a refusal, all with JNI_ABORT;
// a refused call returns the refusal value and leaves every array as it was; a
// call with a null array or a failed pin is refused; inputs are never changed; a
// boolean result is 0 or 1. Faults and out-of-bounds touches are the sanitizers'.
#include <jni.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "fake_jni_env.h"
#include "fuzz_input.h"

namespace kelbar::fuzzing {

enum class Role {
  kInput,    // only read: unchanged by any call
  kOutput,   // written, released with copy-back
  kScratch,  // working storage, released with JNI_ABORT
};

struct FuzzedArray {
  jarray array;
  Role role;
  jint mode;  // release mode when the call runs
};

struct FuzzedExport {
  std::vector<FuzzedArray> arrays;  // in pin order
  // Calls the export with these references (some replaced by null); void exports give 0.
  std::function<int64_t(JNIEnv*, const std::vector<jarray>&)> invoke;
  int64_t refused;  // what a refused call returns
  bool booleanResult;
  // Further checks on a call that ran, given the arrays as the Java side sees them after it.
  std::function<void(testing::FakeJni&)> afterRun;
};

// How the fake virtual machine treats the call: the first byte of every input.
struct CallFlags {
  bool copies;       // pins hand out guarded copies rather than the arrays' storage
  int nullArray;     // index of the array passed as null, or -1
  int failingArray;  // index of the array whose pin fails, or -1
};
CallFlags readFlags(FuzzInput& in);

// Runs the call as the flags say and checks it; aborts with a message on any violation.
void runFuzzedExport(const CallFlags& flags, testing::FakeJni& jni, const FuzzedExport& call);

// Aborts with `what` unless `ok`.
void require(bool ok, const char* what);

// Every byte of a written BitRow, bytes[0 .. n - 1], is 0 or 1.
void requireBits(const std::vector<uint8_t>& bytes, int64_t n, const char* what);

}  // namespace kelbar::fuzzing
