/*
 * Runs one export call under the faults a flags byte asks for, then judges it by the recorded JNI
 * events and by array snapshots taken before and after. The release modes decide whether the call
 * ran or was refused, and the two outcomes have separate rules. A broken rule ends the process, so
 * later checks can rely on the earlier ones.
 */
#include "export_fuzzing.h"

#include <cstdio>
#include <cstdlib>

namespace kelbar::fuzzing {

using testing::JniEvent;
using testing::JniOp;

// Aborting, rather than returning an error, makes libFuzzer report the input as a crash.
void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzzed export call broke a rule: %s\n", what);
  std::abort();
}

// Stops at the end of the vector if n is larger, and checks nothing for n of zero or less.
void requireBits(const std::vector<uint8_t>& bytes, int64_t n, const char* what) {
  for (int64_t i = 0; i < n && i < static_cast<int64_t>(bytes.size()); ++i) {
    require(bytes[i] <= 1, what);
  }
}

CallFlags readFlags(FuzzInput& in) {
  const uint8_t f = in.byte();
  // Nulls and failing pins in one input of eight each, so most inputs reach the worker.
  const int null = (f >> 1) & 7, failing = (f >> 4) & 7;
  // Fields 0 to 2 name an array and 3 to 7 mean none: 0x74 gives copies false, null array 2 and no
  // failing pin.
  return {(f & 1) != 0, null < 3 ? null : -1, failing < 3 ? failing : -1};
}

void runFuzzedExport(const CallFlags& flags, testing::FakeJni& jni, const FuzzedExport& call) {
  const int count = static_cast<int>(call.arrays.size());
  std::vector<jarray> passed;
  for (const FuzzedArray& a : call.arrays) passed.push_back(a.array);
  // An index past the arrays of this call, such as 2 for a call with two, counts as no fault.
  const bool withNull = flags.nullArray >= 0 && flags.nullArray < count;
  const bool withFailure = flags.failingArray >= 0 && flags.failingArray < count;
  if (withNull) passed[flags.nullArray] = nullptr;
  if (withFailure) jni.failPinsOf(call.arrays[flags.failingArray].array);
  jni.setPinsCopy(flags.copies);

  const auto before = jni.snapshot();
  // Drops what was recorded before the call, so that the checks below see the export's own calls.
  jni.clearEvents();
  const int64_t result = call.invoke(jni.env(), passed);
  const auto after = jni.snapshot();

  require(jni.unexpectedCalls().empty(), "a JNI function other than pin, length and release");
  require(jni.releaseProblems().empty(), "a bad release (unknown buffer, guard bytes, mode)");
  require(jni.openPins() == 0, "an array left pinned");

  // Pins in parameter order, each length taken right after its pin, releases in pin order.
  std::vector<int> pinned;
  std::vector<JniEvent> releases;
  for (const JniEvent& e : jni.events()) {
    if (e.op == JniOp::kPin) {
      require(e.flagWasFalse, "is-copy flag not false at the pin");
      pinned.push_back(e.array);
    } else if (e.op == JniOp::kRelease) {
      releases.push_back(e);
    }
  }
  for (size_t i = 0; i < pinned.size(); ++i) {
    // Matching by position means that a pin after a null array fails here, so the export has to
    // stop at the null.
    require(pinned[i] == jni.indexOf(call.arrays[i].array), "pins out of parameter order");
  }
  require(releases.size() <= pinned.size(), "more releases than pins");
  bool allAborted = true, asRun = releases.size() == static_cast<size_t>(count);
  for (size_t i = 0; i < releases.size(); ++i) {
    require(releases[i].array == jni.indexOf(call.arrays[i].array), "releases out of pin order");
    allAborted = allAborted && releases[i].mode == JNI_ABORT;
    asRun = asRun && releases[i].mode == call.arrays[i].mode;
  }
  // Every pin that returned elements is released; the failing ones returned null.
  size_t failedPins = 0;
  for (int a : pinned)
    failedPins += withFailure && a == jni.indexOf(call.arrays[flags.failingArray].array);
  require(releases.size() == pinned.size() - failedPins, "a pinned array not released");
  // A call that pinned nothing still has allAborted true and so passes as a refusal.
  require(asRun || allAborted, "release modes neither the call's own nor all JNI_ABORT");

  // asRun wins when both hold, so a call whose own modes are all JNI_ABORT counts as run once its
  // arrays are all released.
  const bool refused = !asRun;
  if (withNull || withFailure) require(refused, "a call with a null array or a failed pin ran");
  if (refused) {
    require(result == call.refused, "a refused call returned something else than its refusal");
    require(before == after, "a refused call changed an array");
    return;
  }
  if (call.booleanResult) require(result == 0 || result == 1, "a boolean result other than 0 or 1");
  for (int i = 0; i < count; ++i) {
    if (call.arrays[i].role != Role::kInput) continue;
    require(before[jni.indexOf(call.arrays[i].array)] == after[jni.indexOf(call.arrays[i].array)],
            "an input array changed");
  }
  if (call.afterRun) call.afterRun(jni);
}

}  // namespace kelbar::fuzzing
