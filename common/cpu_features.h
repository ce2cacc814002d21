#pragma once
// What the processor running a call can execute beyond the build's baseline.
// The library keeps no state, so a worker asks on each call.
#include <cstdint>

#include "common/simd.h"

#if defined(KELBAR_SIMD_AVX2)
#include <cpuid.h>
#if defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
// A C header: clang's C++ has no _Bool.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#define KELBAR_LOADER_CPU_RECORD 1
#endif
#endif

namespace kelbar {

#if defined(KELBAR_SIMD_AVX2)
// AVX2 instructions and the YMM registers, from the processor itself: it
// reports AVX2 (cpuid leaf 7, EBX bit 5) and AVX with OSXSAVE (leaf 1, ECX
// bits 28 and 27), and the operating system saves the XMM and YMM state (XCR0
// bits 1 and 2). A processor with XSAVE enumerates leaf 13, so leaf 7 exists
// once leaf 1 has passed. Two cpuid instructions: some tens of cycles on bare
// hardware, but a hypervisor traps cpuid, and on the virtual machine the
// benchmarks ran on each one took 3.2 microseconds.
inline bool cpuReportsAvx2() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  __cpuid(1, eax, ebx, ecx, edx);
  constexpr unsigned kOsxsave = 1u << 27;
  constexpr unsigned kAvx = 1u << 28;
  if ((ecx & (kOsxsave | kAvx)) != (kOsxsave | kAvx)) return false;
  unsigned xcr0 = 0;
  unsigned xcr0High = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  constexpr unsigned kXmmAndYmmState = 6;
  if ((xcr0 & kXmmAndYmmState) != kXmmAndYmmState) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & (1u << 5)) != 0;
}

#if defined(KELBAR_LOADER_CPU_RECORD)
// glibc's loader asks the processor the same questions once, before any code
// of the process runs, and keeps the answers read-only; reading them is a
// call and a load, about a nanosecond, against microseconds for cpuid under a
// hypervisor. "Active" means present and enabled by the operating system.
inline bool cpuHasAvx2() { return CPU_FEATURE_ACTIVE(AVX2); }

// The question costs nothing next to a frame: every call may take AVX2.
inline bool useAvx2For(int64_t) { return cpuHasAvx2(); }
#else
inline bool cpuHasAvx2() { return cpuReportsAvx2(); }

// Whether a kernel call over `bytes` bytes should take its AVX2 form: asked
// only for work of 256 KiB and more. Under a hypervisor the question costs
// microseconds (6.4 on the machine the benchmarks ran on), which the AVX2
// forms repay from about 250 000 bytes on (the block binarizer) or 600 000
// (the copy) there; on bare hardware it is some hundred cycles.
inline bool useAvx2For(int64_t bytes) {
  constexpr int64_t kAvx2MinimumBytes = int64_t{1} << 18;
  return bytes >= kAvx2MinimumBytes && cpuReportsAvx2();
}
#endif
#endif

}  // namespace kelbar
