// Every export, on every golden input, allocates nothing: operator new and the
// C allocator are interposed here and count while the calls run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "export_workload.h"

// The C library's own entry points. The replacements below must forward to these, since calling
// malloc from inside malloc would recurse without end.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);

namespace {

// Both are constant-initialized, so allocations made before main already find them valid.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Counts calls, not successes: a null result adds one as well.
void* counted(void* p) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void* newOrThrow(size_t n) {
  // A request for 0 bytes becomes 1, because malloc(0) may return null and that would be taken for
  // failure here. Going to __libc_malloc directly keeps one new from being counted twice.
  void* p = counted(__libc_malloc(n ? n : 1));
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

extern "C" {
void* malloc(size_t n) { return counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return counted(__libc_calloc(n, size)); }
// Counts even when the block is resized in place.
void* realloc(void* p, size_t n) { return counted(__libc_realloc(p, n)); }
void* aligned_alloc(size_t alignment, size_t n) { return counted(__libc_memalign(alignment, n)); }
void* memalign(size_t alignment, size_t n) { return counted(__libc_memalign(alignment, n)); }
int posix_memalign(void** out, size_t alignment, size_t n) {
  *out = counted(__libc_memalign(alignment, n));
  return *out ? 0 : ENOMEM;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t n) { return newOrThrow(n); }
void* operator new[](size_t n) { return newOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  return counted(__libc_malloc(n ? n : 1));
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return counted(__libc_malloc(n ? n : 1));
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace kelbar::golden {
namespace {

// Counts the allocations `work` makes.
template <typename Work>
long allocationsOf(Work work) {
  // The count is cleared before the flag goes up and read after it comes down, so only what runs
  // inside work is counted. Work is a template parameter, as wrapping it in a std::function could
  // itself allocate.
  allocations = 0;
  counting = true;
  work();
  counting = false;
  return allocations;
}

TEST(NoAllocationTest, TheCounterSeesAllocations) {
  // The volatile pointer keeps the compiler from removing the malloc and free pair. If the
  // replacements were not in effect, the zeros expected in the next test would prove nothing.
  void* (*volatile allocate)(size_t) = &std::malloc;
  EXPECT_EQ(allocationsOf([&] { std::free(allocate(24)); }), 1);
  EXPECT_EQ(allocationsOf([] { delete new std::atomic<int>(1); }), 1);
}

TEST(NoAllocationTest, NoExportAllocates) {
  const Inputs in = makeInputs();
  auto jobs = makeExportJobs(in);
  BareJni jni;
  ASSERT_GE(jobs.size(), 50u);
  // Twice each: the first call of a path may resolve symbols, the second must be the same.
  for (int round = 0; round < 2; ++round) {
    for (auto& job : jobs) {
      EXPECT_EQ(allocationsOf([&] { job->run(jni.env()); }), 0) << job->name();
    }
  }
}

}  // namespace
}  // namespace kelbar::golden
