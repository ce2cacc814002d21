#pragma once
// What the cases of the limits family share: the int32 edges, the choice of
// the forms a case runs, and the positions at which a large output is checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fenced_array.h"
#include "forms.h"

namespace kelbar::testing {

constexpr int32_t kMaxInt = 2147483647;
constexpr int32_t kMinInt = -kMaxInt - 1;

// Which forms of a worker a case runs. The cases that touch gigabytes run
// only the fast kernels, whose tiles, bands and words they are there for: the
// ...Scalar definitions and the exports would repeat the same passes, and the
// cheaper cases take them to the same edges.
enum class Reach {
  kAllForms,
  kFastKernels,
  kFastKernelsAndExports,
};

// Whether a form is a worker's ...Scalar definition.
template <typename Args>
bool isDefinition(const Form<Args>& form) {
  const std::string name = form.name;
  return form.kind == kKernel && name.size() > 6 && name.compare(name.size() - 6, 6, "Scalar") == 0;
}

// Whether a form runs on this machine; the caller skips it otherwise.
template <typename Args>
bool runnableHere(const Form<Args>& form) {
  return form.runnable == nullptr || form.runnable();
}

template <typename Args>
std::vector<const Form<Args>*> formsToRun(const std::vector<Form<Args>>& forms, Reach reach) {
  std::vector<const Form<Args>*> out;
  for (const Form<Args>& form : forms) {
    if (reach != Reach::kAllForms && isDefinition(form)) continue;
    if (reach == Reach::kFastKernels && form.kind == kExport) continue;
    out.push_back(&form);
  }
  return out;
}

// Calls body(form) for each form that a case runs and this machine can run,
// each under its name, until one fails fatally.
template <typename Args, typename Body>
void forEachForm(const std::vector<Form<Args>>& forms, Reach reach, Body body) {
  for (const Form<Args>* form : formsToRun(forms, reach)) {
    if (!runnableHere(*form)) continue;
    SCOPED_TRACE(form->name);
    body(*form);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A zeroed array, all of it accessible: for outputs, and for inputs that a
// case draws into.
struct OpenArray : FencedArray {
  OpenArray(int64_t length, size_t elementSize) : FencedArray(length, elementSize, Fill::kZeroed) {
    openAll();
  }
};

// The form a worker's other forms are compared with: its ...Scalar
// definition, or, for that one itself, the first other kernel.
template <typename Args>
const Form<Args>& referenceForm(const std::vector<Form<Args>>& forms, const Form<Args>* self) {
  const Form<Args>* other = nullptr;
  for (const Form<Args>& form : forms) {
    if (&form == self || form.kind != kKernel || !runnableHere(form)) continue;
    if (isDefinition(form)) return form;
    if (other == nullptr) other = &form;
  }
  return other != nullptr ? *other : *self;
}

// Indices of an output of n elements that are checked one by one: all of
// them up to 3072, otherwise the first and last 1024 and 1024 spread between.
std::vector<int64_t> probes(int64_t n);

// The name of a case's test: its own name.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace kelbar::testing

// Skips a case whose arrays, `bytes` in all, do not fit this target's address space.
#define KELBAR_SKIP_UNLESS_FITS(bytes)                                                         \
  do {                                                                                         \
    if (!::kelbar::testing::FencedArray::fitsAddressSpace(bytes)) {                            \
      GTEST_SKIP() << "its arrays, " << (bytes) << " bytes with guards, exceed this target's " \
                   << "address space";                                                         \
    }                                                                                          \
  } while (false)
