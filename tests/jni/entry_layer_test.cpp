// The rules every export shares: pin order with a false is-copy flag, the length
// right after each pin, release in pin order with the mode of each array's role,
// and refusals that release everything with JNI_ABORT and change nothing. Each
// runs with pins handing out the arrays' own storage and with pins handing out copies.
#include <gtest/gtest.h>

#include <vector>

#include "export_calls.h"
#include "fake_jni_env.h"

namespace kelbar::testing {
namespace {

// array is the index FakeJni gives the array, and mode counts only for a release; the other events
// carry 0 there.
struct Expected {
  int array;
  JniOp op;
  jint mode;
};

// For pinned {4, 7} with modes {0, JNI_ABORT} this gives pin 4, length 4, pin 7, length 7, release
// 4 with 0, release 7 with JNI_ABORT. modes needs at least as many entries as pinned.
std::vector<Expected> pinsThenReleases(const std::vector<int>& pinned,
                                       const std::vector<jint>& modes, int failedPin = -1) {
  std::vector<Expected> out;
  for (int i : pinned) {
    out.push_back({i, JniOp::kPin, 0});
    out.push_back({i, JniOp::kLength, 0});
  }
  // A pin that fails is seen by the environment but followed by neither a length nor a release of
  // that array.
  if (failedPin >= 0) out.push_back({failedPin, JniOp::kPin, 0});
  for (size_t k = 0; k < pinned.size(); ++k) out.push_back({pinned[k], JniOp::kRelease, modes[k]});
  return out;
}

void expectEvents(const FakeJni& jni, const std::vector<Expected>& expected,
                  const std::string& name) {
  const auto& events = jni.events();
  // A fatal check, because the loop indexes both lists by the same k; it ends this function, and
  // the calling test goes on with its next step.
  ASSERT_EQ(events.size(), expected.size()) << name;
  for (size_t k = 0; k < events.size(); ++k) {
    EXPECT_EQ(events[k].op, expected[k].op) << name << " event " << k;
    EXPECT_EQ(events[k].array, expected[k].array) << name << " event " << k;
    if (expected[k].op == JniOp::kRelease) {
      EXPECT_EQ(events[k].mode, expected[k].mode) << name << " event " << k;
    }
    if (expected[k].op == JniOp::kPin) {
      EXPECT_TRUE(events[k].flagWasFalse) << name << ": is-copy flag not false at pin " << k;
    }
  }
  // front() is evaluated only when the expectation fails, that is, when the list has an element.
  EXPECT_TRUE(jni.unexpectedCalls().empty()) << name << ": " << jni.unexpectedCalls().front();
  EXPECT_TRUE(jni.releaseProblems().empty()) << name << ": " << jni.releaseProblems().front();
  EXPECT_EQ(jni.openPins(), 0) << name;
}

std::vector<int> indicesOf(const FakeJni& jni, const ExportCall& call) {
  std::vector<int> out;
  for (jarray a : call.arrays) out.push_back(jni.indexOf(a));
  return out;
}

class EntryLayer : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { jni_.setPinsCopy(GetParam()); }
  FakeJni jni_;
};

TEST_P(EntryLayer, ValidCallsPinMeasureAndReleaseInTableOrder) {
  for (const ExportCall& call : validCalls(jni_)) {
    jni_.clearEvents();
    call.invoke(jni_.env(), call.arrays);
    expectEvents(jni_, pinsThenReleases(indicesOf(jni_, call), call.modes), call.name);
  }
}

TEST_P(EntryLayer, CallsThatTouchNothingRunAndChangeNothing) {
  for (const ExportCall& call : emptyCalls(jni_)) {
    jni_.clearEvents();
    const auto before = jni_.snapshot();
    EXPECT_EQ(call.invoke(jni_.env(), call.arrays), 0) << call.name;
    // The releases are expected with the call's own modes, as in a valid call, where a refusal
    // would use JNI_ABORT throughout.
    expectEvents(jni_, pinsThenReleases(indicesOf(jni_, call), call.modes), call.name);
    EXPECT_EQ(jni_.snapshot(), before) << call.name;
  }
}

TEST_P(EntryLayer, ShortArraysAreRefusedUntouched) {
  for (const ExportCall& call : refusedCalls(jni_)) {
    jni_.clearEvents();
    const auto before = jni_.snapshot();
    EXPECT_EQ(call.invoke(jni_.env(), call.arrays), call.failure) << call.name;
    // The refusal comes after the arrays are pinned and measured, so the full sequence is
    // expected. The snapshot catches an early write best with pins in place, since an abort throws
    // a copy away and would hide it.
    const std::vector<jint> aborts(call.arrays.size(), JNI_ABORT);
    expectEvents(jni_, pinsThenReleases(indicesOf(jni_, call), aborts), call.name);
    EXPECT_EQ(jni_.snapshot(), before) << call.name;
  }
}

TEST_P(EntryLayer, NullReferenceStopsPinningAndReleasesWhatWasPinned) {
  for (size_t nullAt = 0; nullAt < 3; ++nullAt) {
    for (const ExportCall& call : validCalls(jni_)) {
      if (nullAt >= call.arrays.size()) continue;
      std::vector<jarray> arrays = call.arrays;
      arrays[nullAt] = nullptr;
      jni_.clearEvents();
      const auto before = jni_.snapshot();
      EXPECT_EQ(call.invoke(jni_.env(), arrays), call.failure) << call.name;
      // Indices come from call.arrays, as the null in the altered list stands for no array. With
      // nullAt 1 the events are pin, length and release of the first array, and the null gets no
      // pin event; with nullAt 0 there are none.
      const std::vector<int> all = indicesOf(jni_, call);
      const std::vector<int> pinned(all.begin(), all.begin() + nullAt);
      expectEvents(jni_, pinsThenReleases(pinned, std::vector<jint>(nullAt, JNI_ABORT)),
                   call.name + " null at " + std::to_string(nullAt));
      EXPECT_EQ(jni_.snapshot(), before) << call.name;
    }
  }
}

TEST_P(EntryLayer, FailedPinStopsPinningAndReleasesWhatWasPinned) {
  for (size_t failAt = 0; failAt < 3; ++failAt) {
    FakeJni jni;  // a fresh environment, as failed pins stay failed
    jni.setPinsCopy(GetParam());
    for (const ExportCall& call : validCalls(jni)) {
      if (failAt >= call.arrays.size()) continue;
      jni.failPinsOf(call.arrays[failAt]);
      jni.clearEvents();
      const auto before = jni.snapshot();
      EXPECT_EQ(call.invoke(jni.env(), call.arrays), call.failure) << call.name;
      const std::vector<int> all = indicesOf(jni, call);
      const std::vector<int> pinned(all.begin(), all.begin() + failAt);
      // Unlike a null, the failing array leaves a pin event: with failAt 1 the sequence is pin and
      // length of the first array, pin of the second, release of the first.
      expectEvents(jni, pinsThenReleases(pinned, std::vector<jint>(failAt, JNI_ABORT), all[failAt]),
                   call.name + " pin failing at " + std::to_string(failAt));
      EXPECT_EQ(jni.snapshot(), before) << call.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InPlaceAndCopied, EntryLayer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "CopiedElements" : "OwnStorage";
                         });

}  // namespace
}  // namespace kelbar::testing
