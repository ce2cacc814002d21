#pragma once
// The pin / length / release sequence every export runs. Arrays are pinned in
// the order of the method's parameters, each with a fresh one-byte is-copy flag,
// and their length is taken right after the pin; they are released in the same
// order, each with the mode of its role (0 copies back, JNI_ABORT does not).
//
// The safe form: a null reference or a failed pin stops the pinning, and a call
// whose arrays cannot hold what the worker would touch is refused; a refused
// call releases everything it pinned with JNI_ABORT and never reaches the worker.
// No other JNI function is ever called.
#include <jni.h>

#include <cstdint>

namespace kelbar {

inline jboolean* pinElements(JNIEnv* env, jbooleanArray a, jboolean* isCopy) {
  return env->GetBooleanArrayElements(a, isCopy);
}
inline jbyte* pinElements(JNIEnv* env, jbyteArray a, jboolean* isCopy) {
  return env->GetByteArrayElements(a, isCopy);
}
inline jint* pinElements(JNIEnv* env, jintArray a, jboolean* isCopy) {
  return env->GetIntArrayElements(a, isCopy);
}
inline jfloat* pinElements(JNIEnv* env, jfloatArray a, jboolean* isCopy) {
  return env->GetFloatArrayElements(a, isCopy);
}

enum class ElementKind { kBoolean, kByte, kInt, kFloat };

template <typename A>
struct ArrayTraits;
template <>
struct ArrayTraits<jbooleanArray> {
  using Element = jboolean;
  static constexpr ElementKind kind = ElementKind::kBoolean;
};
template <>
struct ArrayTraits<jbyteArray> {
  using Element = jbyte;
  static constexpr ElementKind kind = ElementKind::kByte;
};
template <>
struct ArrayTraits<jintArray> {
  using Element = jint;
  static constexpr ElementKind kind = ElementKind::kInt;
};
template <>
struct ArrayTraits<jfloatArray> {
  using Element = jfloat;
  static constexpr ElementKind kind = ElementKind::kFloat;
};

inline void releaseElements(JNIEnv* env, jarray a, void* elements, ElementKind kind, jint mode) {
  switch (kind) {
    case ElementKind::kBoolean:
      env->ReleaseBooleanArrayElements(static_cast<jbooleanArray>(a),
                                       static_cast<jboolean*>(elements), mode);
      break;
    case ElementKind::kByte:
      env->ReleaseByteArrayElements(static_cast<jbyteArray>(a), static_cast<jbyte*>(elements),
                                    mode);
      break;
    case ElementKind::kInt:
      env->ReleaseIntArrayElements(static_cast<jintArray>(a), static_cast<jint*>(elements), mode);
      break;
    case ElementKind::kFloat:
      env->ReleaseFloatArrayElements(static_cast<jfloatArray>(a), static_cast<jfloat*>(elements),
                                     mode);
      break;
  }
}

// One pinned array: its elements (null when the pin failed or was not made) and
// its element count, taken right after the pin.
template <typename E>
struct Pinned {
  E* elements = nullptr;
  int32_t length = 0;
};

// The arrays of one call, at most three.
class PinnedArrays {
 public:
  explicit PinnedArrays(JNIEnv* env) : env_(env) {}
  PinnedArrays(const PinnedArrays&) = delete;
  PinnedArrays& operator=(const PinnedArrays&) = delete;

  // Pins `array` to be released with `mode` and returns its elements with their
  // count; nothing (null, 0) when the reference is null, the pin fails, or an
  // earlier pin of this call failed.
  template <typename A>
  Pinned<typename ArrayTraits<A>::Element> pin(A array, jint mode) {
    if (failed_ || array == nullptr || count_ == kCapacity) {
      failed_ = true;
      return {};
    }
    jboolean isCopy = JNI_FALSE;
    auto* elements = pinElements(env_, array, &isCopy);
    if (elements == nullptr) {
      failed_ = true;
      return {};
    }
    Entry& e = entries_[count_++];
    e.array = array;
    e.elements = elements;
    e.kind = ArrayTraits<A>::kind;
    e.mode = mode;
    return {elements, env_->GetArrayLength(array)};
  }

  // Every pin succeeded.
  bool ok() const { return !failed_; }

  // Releases every array in pin order with its own mode: the end of a call that ran.
  void release() { releaseAll(false); }

  // Releases every array in pin order with JNI_ABORT: the end of a refused call,
  // which leaves every Java array as it was.
  void refuse() { releaseAll(true); }

 private:
  static constexpr int kCapacity = 3;
  struct Entry {
    jarray array;
    void* elements;
    ElementKind kind;
    jint mode;
  };

  void releaseAll(bool abort) {
    for (int i = 0; i < count_; ++i) {
      const Entry& e = entries_[i];
      releaseElements(env_, e.array, e.elements, e.kind, abort ? JNI_ABORT : e.mode);
    }
    count_ = 0;
  }

  JNIEnv* env_;
  Entry entries_[kCapacity] = {};
  int count_ = 0;
  bool failed_ = false;
};

}  // namespace kelbar
