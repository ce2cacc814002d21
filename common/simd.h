#pragma once
// Which SIMD forms of the kernels this build has. Kernels ask here, never the
// compiler's own macros, so that defining KELBAR_DISABLE_SIMD (the CMake option
// of that name) builds the scalar definitions alone on any target.
//
//   KELBAR_SIMD_SSE2  the x86 baseline: every x86-64 and Android's x86 ABI
//   KELBAR_SIMD_NEON  ARM NEON, baseline on both Android ARM ABIs
//   KELBAR_SIMD_NONE  neither: every kernel is its scalar definition

#if !defined(KELBAR_DISABLE_SIMD) && defined(__SSE2__)
#define KELBAR_SIMD_SSE2 1
#endif

#if !defined(KELBAR_DISABLE_SIMD) && defined(__ARM_NEON) && !defined(KELBAR_SIMD_SSE2)
#define KELBAR_SIMD_NEON 1
#endif

#if !defined(KELBAR_SIMD_SSE2) && !defined(KELBAR_SIMD_NEON)
#define KELBAR_SIMD_NONE 1
#endif
