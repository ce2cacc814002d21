#pragma once
// The instruction-set forms of binarizeEntireImage, each with the meaning and
// the arguments of binarizeEntireImage. binarizeEntireImage calls the best one
// the processor can run; the tests hold every one of them to
// binarizeEntireImageScalar.
#include <cstdint>

#include "common/simd.h"

namespace kelbar {

#if defined(KELBAR_SIMD_SSE2)
void binarizeEntireImageSse2(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix);
#endif

#if defined(KELBAR_SIMD_AVX2)
// Only where cpuHasAvx2() (common/cpu_features.h) holds.
void binarizeEntireImageAvx2(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix);
#endif

#if defined(KELBAR_SIMD_NEON) && !defined(KELBAR_SIMD_NEON64)
void binarizeEntireImageNeon(int32_t width, int32_t height, const uint8_t* luminances,
                             uint8_t* blockScratch, int32_t* matrix);
#endif

#if defined(KELBAR_SIMD_NEON64)
void binarizeEntireImageNeon64(int32_t width, int32_t height, const uint8_t* luminances,
                               uint8_t* blockScratch, int32_t* matrix);
#endif

}  // namespace kelbar
