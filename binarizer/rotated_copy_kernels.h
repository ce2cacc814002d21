#pragma once
// The instruction-set forms of copyRotated, each with the meaning and the
// arguments of copyRotated. copyRotated calls the best one the processor can
// run; the tests hold every one of them to copyRotatedScalar.
#include <cstdint>

#include "common/simd.h"

namespace kelbar {

#if defined(KELBAR_SIMD_SSE2)
void copyRotatedSse2(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                     int32_t width, int32_t height);
#endif

#if defined(KELBAR_SIMD_AVX2)
// Only where cpuHasAvx2() (common/cpu_features.h) holds.
void copyRotatedAvx2(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                     int32_t width, int32_t height);
#endif

#if defined(KELBAR_SIMD_NEON) && !defined(KELBAR_SIMD_NEON64)
void copyRotatedNeon(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                     int32_t width, int32_t height);
#endif

#if defined(KELBAR_SIMD_NEON64)
void copyRotatedNeon64(const uint8_t* source, uint8_t* dest, int32_t offset, int32_t pitch,
                       int32_t width, int32_t height);
#endif

}  // namespace kelbar
