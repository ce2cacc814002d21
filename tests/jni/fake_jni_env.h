#pragma once
// A JNIEnv of our own for driving the exports without a virtual machine.
//
// Its function table serves only GetArrayLength and the pin and release functions
// of boolean, byte, int and float arrays; every other slot records an unexpected
// call. Arrays can be handed out as their own storage or as a copy (with guard
// bytes around it, checked at release), and a pin can be made to fail. Every
// call is logged, so tests can assert the exact sequence.
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kelbar::testing {

enum class JniOp { kPin, kLength, kRelease };

struct JniEvent {
  JniOp op;
  int array;          // index of the array, in creation order; -1 for a null reference
  jint mode;          // release mode
  bool flagWasFalse;  // pin: the is-copy flag pointed to held false at the call
};

class FakeJni {
 public:
  FakeJni();
  ~FakeJni();
  FakeJni(const FakeJni&) = delete;
  FakeJni& operator=(const FakeJni&) = delete;

  JNIEnv* env() { return &env_; }

  jbooleanArray booleans(std::vector<uint8_t> values);
  jbyteArray bytes(std::vector<uint8_t> values);
  jintArray ints(std::vector<int32_t> values);
  jfloatArray floats(std::vector<float> values);
  // An array whose `length` elements of elementSize bytes live at `elements`, in
  // memory the test owns (up to 2^31 - 1 elements): pins always hand out that
  // storage, never a copy, and a release copies nothing. Its content is not in
  // snapshot() and cannot be read through ...Of().
  jarray external(void* elements, size_t elementSize, jsize length);

  // The Java side's view of an array, as it stands now.
  std::vector<uint8_t> booleansOf(jbooleanArray a) const { return contentOf<uint8_t>(a); }
  std::vector<uint8_t> bytesOf(jbyteArray a) const { return contentOf<uint8_t>(a); }
  std::vector<int32_t> intsOf(jintArray a) const { return contentOf<int32_t>(a); }
  std::vector<float> floatsOf(jfloatArray a) const { return contentOf<float>(a); }

  // Pins hand out copies (true) or the array's own storage (false, the default).
  void setPinsCopy(bool copies) { pinsCopy_ = copies; }
  // The next pins of this array return null.
  void failPinsOf(jarray a);

  const std::vector<JniEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  // Slots of the function table that were called although the library may not use them.
  const std::vector<std::string>& unexpectedCalls() const { return unexpected_; }
  // Problems seen at release: unknown buffers, damaged guard bytes, bad modes.
  const std::vector<std::string>& releaseProblems() const { return problems_; }
  // Pins not yet released.
  int openPins() const { return static_cast<int>(open_.size()); }

  int indexOf(jarray a) const;
  // The raw content of every array, in creation order: what a refused call must not change.
  std::vector<std::vector<uint8_t>> snapshot() const;

  // For the table's entries; not for tests.
  static FakeJni* owner(JNIEnv* env);
  void unexpected(const char* what) { unexpected_.push_back(what); }
  void* pinArray(jarray a, jboolean* isCopy);
  void releaseArray(jarray a, void* elements, jint mode);
  jsize lengthOf(jarray a);

 private:
  struct Array {
    size_t elementSize;
    std::vector<uint8_t> storage;  // the Java array's own elements
    uint8_t* external = nullptr;   // or elements the test owns
    jsize externalLength = 0;
    bool failPins = false;
  };
  struct OpenPin {
    int array;
    uint8_t* elements;
    std::unique_ptr<uint8_t[]> copy;  // guard, elements, guard; null when in place
  };
  static constexpr size_t kGuard = 32;
  static constexpr uint8_t kGuardByte = 0xA5;

  template <typename T>
  jarray make(const std::vector<T>& values);
  template <typename T>
  std::vector<T> contentOf(jarray a) const {
    const Array& arr = *arrays_[indexOf(a)];
    std::vector<T> out(arr.storage.size() / sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), arr.storage.data(), arr.storage.size());
    return out;
  }

  // The function table, with a way back from the JNIEnv to its owner.
  struct Table {
    JNINativeInterface_ functions;
    FakeJni* owner;
  };
  Table table_;
  JNIEnv env_;
  std::vector<std::unique_ptr<Array>> arrays_;
  std::vector<OpenPin> open_;
  std::vector<JniEvent> events_;
  std::vector<std::string> unexpected_;
  std::vector<std::string> problems_;
  bool pinsCopy_ = false;
};

}  // namespace kelbar::testing
