#pragma once
// What the processor running a call can execute beyond the build's baseline.
// The library keeps no state, so a worker asks on each call; callers ask once
// per call and only where the work is large enough to repay the question.
#include <cstdint>

#include "common/simd.h"

#if defined(KELBAR_SIMD_AVX2)
#include <cpuid.h>
#endif

namespace kelbar {

#if defined(KELBAR_SIMD_AVX2)
// AVX2 instructions and the YMM registers: the processor reports AVX2
// (cpuid leaf 7, EBX bit 5) and AVX with OSXSAVE (leaf 1, ECX bits 28 and 27),
// and the operating system saves the XMM and YMM state (XCR0 bits 1 and 2).
// A processor with XSAVE enumerates leaf 13, so leaf 7 exists once leaf 1
// has passed. Two cpuid instructions: some tens of cycles on bare hardware,
// about a microsecond each under a hypervisor, which traps cpuid.
inline bool cpuHasAvx2() {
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

// Whether a kernel call over `bytes` bytes should take its AVX2 form: asked
// only for work of 64 KiB and more. Under a hypervisor, which traps cpuid, the
// question costs microseconds (3 on the machine the benchmarks ran on), while
// the AVX2 forms save some 30 microseconds on a 1280 x 720 frame: below about
// 80 000 bytes they would not repay it there. On bare hardware it is some
// hundred cycles.
inline bool useAvx2For(int64_t bytes) {
  constexpr int64_t kAvx2MinimumBytes = int64_t{1} << 16;
  return bytes >= kAvx2MinimumBytes && cpuHasAvx2();
}
#endif

}  // namespace kelbar
