#pragma once
// Which SIMD forms of the kernels this build has. Kernels ask here, never the
// compiler's own macros, so that defining KELBAR_DISABLE_SIMD (the CMake option
// of that name) builds the scalar definitions alone on any target.
//
//   KELBAR_SIMD_SSE2    the x86 baseline: every x86-64 and Android's x86 ABI
//   KELBAR_SIMD_AVX2    x86-64 built by gcc or clang: AVX2 forms beside the SSE2
//                       ones, compiled for AVX2 alone and run only where the
//                       processor has it (common/cpu_features.h asks)
//   KELBAR_SIMD_NEON    ARM NEON, baseline on both Android ARM ABIs
//   KELBAR_SIMD_NEON64  AArch64: NEON forms of its own, in place of the ones
//                       that 32-bit ARM shares
//   KELBAR_SIMD_NONE    none of them: every kernel is its scalar definition

#if !defined(KELBAR_DISABLE_SIMD) && defined(__SSE2__)
#define KELBAR_SIMD_SSE2 1
#endif

#if defined(KELBAR_SIMD_SSE2) && defined(__x86_64__) && defined(__GNUC__)
#define KELBAR_SIMD_AVX2 1
#endif

#if !defined(KELBAR_DISABLE_SIMD) && defined(__ARM_NEON) && !defined(KELBAR_SIMD_SSE2)
#define KELBAR_SIMD_NEON 1
#endif

#if defined(KELBAR_SIMD_NEON) && defined(__aarch64__)
#define KELBAR_SIMD_NEON64 1
#endif

#if !defined(KELBAR_SIMD_SSE2) && !defined(KELBAR_SIMD_NEON)
#define KELBAR_SIMD_NONE 1
#endif

// KELBAR_AVX2_BEGIN ... KELBAR_AVX2_END: every function defined between them is
// compiled for AVX2, templates included (their instantiations inherit it).
// Headers whose plain inline functions the region calls must be included
// before it: those stay baseline code, which AVX2 code may inline, while a
// copy compiled for AVX2 under their shared name could be the one the linker
// keeps for the baseline callers too.
#if defined(KELBAR_SIMD_AVX2) && defined(__clang__)
#define KELBAR_AVX2_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define KELBAR_AVX2_END _Pragma("clang attribute pop")
#elif defined(KELBAR_SIMD_AVX2)
#define KELBAR_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define KELBAR_AVX2_END _Pragma("GCC pop_options")
#endif
