/*
 * Stands in for the virtual machine's side of JNI. The constructor fills a function table with
 * traps and then installs the few supported functions; each of these finds its FakeJni through the
 * table and forwards to lengthOf, pinArray or releaseArray. Those log the call first, then work on
 * the arrays and the list of open pins. Misuse is recorded rather than thrown, so a test has to
 * look at the recorded lists afterwards. Handles are the addresses of Array objects and stay valid
 * as long as the FakeJni lives.
 */
#include "fake_jni_env.h"

#include <cstddef>
#include <string>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse the call to it
// within the same condition.
#define KELBAR_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through this macro instead.
#define KELBAR_TEST_ASAN 1
#endif
#ifdef KELBAR_TEST_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// Without the sanitizer, damage to a guard shows up only when its bytes are compared at release.
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kelbar::testing {
namespace {

// Counts the reserved entries too; this relies on the table consisting of nothing but
// pointer-sized members.
constexpr size_t kSlots = sizeof(JNINativeInterface_) / sizeof(void*);

// Every slot the library may not use gets a trap that names its index.
template <size_t N>
void* trapSlot(JNIEnv* env) {
  // A bare function pointer carries no state, so the index is a template argument and each slot
  // gets its own function.
  FakeJni::owner(env)->unexpected(("JNI function table slot " + std::to_string(N)).c_str());
  return nullptr;
}

template <size_t... N>
void fillWithTraps(void** slots, std::index_sequence<N...>) {
  ((slots[N] = reinterpret_cast<void*>(&trapSlot<N>)), ...);
}

jsize JNICALL getArrayLength(JNIEnv* env, jarray a) { return FakeJni::owner(env)->lengthOf(a); }

// One body serves four array types; the template arguments give each instance the exact signature
// its table entry expects.
template <typename A, typename E>
E* JNICALL pin(JNIEnv* env, A a, jboolean* isCopy) {
  return static_cast<E*>(FakeJni::owner(env)->pinArray(a, isCopy));
}

template <typename A, typename E>
void JNICALL release(JNIEnv* env, A a, E* elements, jint mode) {
  FakeJni::owner(env)->releaseArray(a, elements, mode);
}

}  // namespace

// The traps go in first, over the whole table; filling them in later would wipe out the supported
// entries. env_ ends up pointing into this very object, which is why copying is deleted.
FakeJni::FakeJni() {
  fillWithTraps(reinterpret_cast<void**>(&table_.functions), std::make_index_sequence<kSlots>());
  JNINativeInterface_& f = table_.functions;
  f.GetArrayLength = &getArrayLength;
  f.GetBooleanArrayElements = &pin<jbooleanArray, jboolean>;
  f.GetByteArrayElements = &pin<jbyteArray, jbyte>;
  f.GetIntArrayElements = &pin<jintArray, jint>;
  f.GetFloatArrayElements = &pin<jfloatArray, jfloat>;
  f.ReleaseBooleanArrayElements = &release<jbooleanArray, jboolean>;
  f.ReleaseByteArrayElements = &release<jbyteArray, jbyte>;
  f.ReleaseIntArrayElements = &release<jintArray, jint>;
  f.ReleaseFloatArrayElements = &release<jfloatArray, jfloat>;
  table_.owner = this;
  env_.functions = &table_.functions;
}

FakeJni::~FakeJni() = default;

// Going through the table avoids a global, so several FakeJni objects can exist side by side.
FakeJni* FakeJni::owner(JNIEnv* env) {
  // functions is the first member of a Table, so the Table starts where it does.
  return reinterpret_cast<const Table*>(env->functions)->owner;
}

// Elements are kept as raw bytes, and elementSize recovers the count: 3 ints take 12 bytes, and 12
// / 4 gives 3 again. Each Array has its own heap allocation, so handles survive the growth of
// arrays_.
template <typename T>
jarray FakeJni::make(const std::vector<T>& values) {
  auto arr = std::make_unique<Array>();
  arr->elementSize = sizeof(T);
  arr->storage.resize(values.size() * sizeof(T));
  if (!values.empty()) std::memcpy(arr->storage.data(), values.data(), arr->storage.size());
  jarray handle = reinterpret_cast<jarray>(arr.get());
  arrays_.push_back(std::move(arr));
  return handle;
}

// The storage vector stays empty, so such an array appears in snapshot() as an empty entry and
// later indices do not shift.
jarray FakeJni::external(void* elements, size_t elementSize, jsize length) {
  auto arr = std::make_unique<Array>();
  arr->elementSize = elementSize;
  arr->external = static_cast<uint8_t*>(elements);
  arr->externalLength = length;
  jarray handle = reinterpret_cast<jarray>(arr.get());
  arrays_.push_back(std::move(arr));
  return handle;
}

jbooleanArray FakeJni::booleans(std::vector<uint8_t> values) {
  return static_cast<jbooleanArray>(make(values));
}
jbyteArray FakeJni::bytes(std::vector<uint8_t> values) {
  return static_cast<jbyteArray>(make(values));
}
jintArray FakeJni::ints(std::vector<int32_t> values) {
  return static_cast<jintArray>(make(values));
}
jfloatArray FakeJni::floats(std::vector<float> values) {
  return static_cast<jfloatArray>(make(values));
}

int FakeJni::indexOf(jarray a) const {
  for (size_t i = 0; i < arrays_.size(); ++i) {
    if (reinterpret_cast<jarray>(arrays_[i].get()) == a) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::vector<uint8_t>> FakeJni::snapshot() const {
  std::vector<std::vector<uint8_t>> all;
  for (const auto& arr : arrays_) all.push_back(arr->storage);
  return all;
}

// The handle must come from this object, as its index is used unchecked. The flag stays set from
// then on.
void FakeJni::failPinsOf(jarray a) { arrays_[indexOf(a)]->failPins = true; }

jsize FakeJni::lengthOf(jarray a) {
  const int i = indexOf(a);
  // Logged before the handle is checked, so a call with a null reference still appears, with index
  // -1.
  events_.push_back({JniOp::kLength, i, 0, false});
  if (i < 0) {
    problems_.push_back("GetArrayLength of an unknown array");
    return 0;
  }
  const Array& arr = *arrays_[i];
  if (arr.external != nullptr) return arr.externalLength;
  return static_cast<jsize>(arr.storage.size() / arr.elementSize);
}

void* FakeJni::pinArray(jarray a, jboolean* isCopy) {
  const int i = indexOf(a);
  // The caller's flag has to be read here, before it is overwritten with the answer further down.
  events_.push_back({JniOp::kPin, i, 0, isCopy != nullptr && *isCopy == JNI_FALSE});
  if (i < 0) {
    problems_.push_back("pin of an unknown or null array");
    return nullptr;
  }
  Array& arr = *arrays_[i];
  // A failed pin opens nothing and leaves the flag alone, so no release is due for it.
  if (arr.failPins) return nullptr;
  OpenPin p{i, nullptr, nullptr};
  if (arr.external != nullptr) {
    p.elements = arr.external;
  } else if (pinsCopy_) {
    const size_t n = arr.storage.size();
    // Five booleans take 32 + 5 + 32 = 69 bytes: the elements start at 32 and the rear guard at
    // 37.
    p.copy.reset(new uint8_t[n + 2 * kGuard]);
    std::memset(p.copy.get(), kGuardByte, n + 2 * kGuard);
    if (n) std::memcpy(p.copy.get() + kGuard, arr.storage.data(), n);
    p.elements = p.copy.get() + kGuard;
    // Under AddressSanitizer any touch of a guard faults at once.
    POISON(p.copy.get(), kGuard);
    POISON(p.elements + n, kGuard);
  } else {
    // An empty array still needs a non-null element pointer.
    p.elements = arr.storage.empty() ? reinterpret_cast<uint8_t*>(&arr) : arr.storage.data();
  }
  if (isCopy != nullptr) *isCopy = p.copy ? JNI_TRUE : JNI_FALSE;
  // Moving the entry moves only the owning pointer, so the element address stays the same when
  // open_ grows.
  open_.push_back(std::move(p));
  return open_.back().elements;
}

void FakeJni::releaseArray(jarray a, void* elements, jint mode) {
  const int i = indexOf(a);
  events_.push_back({JniOp::kRelease, i, mode, false});
  if (mode != 0 && mode != JNI_ABORT) problems_.push_back("release mode " + std::to_string(mode));
  for (size_t k = 0; k < open_.size(); ++k) {
    OpenPin& p = open_[k];
    // Both must match, since one array may be pinned more than once, each copy with its own
    // address.
    if (p.array != i || p.elements != elements) continue;
    Array& arr = *arrays_[i];
    if (p.copy) {
      const size_t n = arr.storage.size();
      // The guards must be readable again before they are compared, or the check itself would
      // fault.
      UNPOISON(p.copy.get(), n + 2 * kGuard);
      for (size_t g = 0; g < kGuard; ++g) {
        if (p.copy[g] != kGuardByte || p.copy[kGuard + n + g] != kGuardByte) {
          problems_.push_back("guard bytes of array " + std::to_string(i) + " overwritten");
          break;
        }
      }
      // Only mode 0 copies back. It has to happen before the erase below, which frees the copy.
      if (mode == 0 && n) std::memcpy(arr.storage.data(), p.elements, n);
    }
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
  // Reached by a second release of the same pin, a wrong pointer, or a pointer paired with the
  // wrong array.
  problems_.push_back("release of a buffer that is not pinned (array " + std::to_string(i) + ")");
}

}  // namespace kelbar::testing
