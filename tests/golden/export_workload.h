#pragma once
// Calls of all ten exports on the golden inputs, through a JNIEnv that hands out
// every array in place and allocates nothing, so that the calls can be repeated
// on many threads at once, or counted for heap allocations, and each result
// compared with the same call made alone. Refused calls are among them.
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "golden_inputs.h"

namespace kelbar::golden {

// A Java array of the bare environment: its elements and the state to restore.
struct BareArray {
  std::vector<uint8_t> elements;
  std::vector<uint8_t> initial;
  size_t elementSize;
};

// A JNIEnv whose table serves only GetArrayLength and the pins and releases;
// the other slots are null.
class BareJni {
 public:
  BareJni();
  BareJni(const BareJni&) = delete;
  BareJni& operator=(const BareJni&) = delete;
  JNIEnv* env() { return &env_; }

 private:
  JNINativeInterface_ table_;
  JNIEnv env_;
};

class ExportJob {
 public:
  using Call = std::function<int64_t(JNIEnv*, const std::vector<jarray>&)>;
  ExportJob(std::string name, Call call) : name_(std::move(name)), call_(std::move(call)) {}

  template <typename T>
  jarray add(const std::vector<T>& values) {
    auto a = std::make_unique<BareArray>();
    a->elementSize = sizeof(T);
    a->initial.resize(values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(a->initial.data(), values.data(), a->initial.size());
    a->elements = a->initial;
    jarray handle = reinterpret_cast<jarray>(a.get());
    arrays_.push_back(std::move(a));
    handles_.push_back(handle);
    return handle;
  }

  // Restores every array, makes the call and returns a digest of its result and
  // of every array after it. Allocates nothing.
  uint64_t run(JNIEnv* env);

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Call call_;
  std::vector<std::unique_ptr<BareArray>> arrays_;
  std::vector<jarray> handles_;
};

// Calls of every export on `in` (frames, matrices and rows; calls that run and
// calls that are refused), with arrays of their own.
std::vector<std::unique_ptr<ExportJob>> makeExportJobs(const Inputs& in);

}  // namespace kelbar::golden
