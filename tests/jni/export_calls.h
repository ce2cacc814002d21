#pragma once
// One call of an export, described generically, so the rules every export shares
// (pin order, lengths, release modes, refusals) are tested once for all ten.
#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake_jni_env.h"

namespace kelbar::testing {

struct ExportCall {
  std::string name;
  std::vector<jarray> arrays;  // in pin order
  std::vector<jint> modes;     // release mode of each array when the call runs
  // Calls the export with these array references (some may be replaced by null);
  // void exports give 0, booleans 0 / 1.
  std::function<int64_t(JNIEnv*, const std::vector<jarray>&)> invoke;
  int64_t failure;  // what a refused call returns
};

// A valid call of every export, with arrays made in `jni`.
std::vector<ExportCall> validCalls(FakeJni& jni);

// Calls whose arrays are too short for their scalar arguments, or whose arguments
// leave the arrays; each must be refused.
std::vector<ExportCall> refusedCalls(FakeJni& jni);

// Calls that by definition write nothing (sizes below 1, a first pixel at the row's end);
// they run normally.
std::vector<ExportCall> emptyCalls(FakeJni& jni);

}  // namespace kelbar::testing
