#pragma once
// TargetRuns: the widest run reader this build has, 16 bytes at a time with
// SSE2 or NEON, and the pixel reader where common/simd.h offers neither.
#include "common/simd.h"
#include "oned/pixel_runs.h"

#if defined(KELBAR_SIMD_SSE2)
#include "oned/block_runs_sse2.h"
namespace kelbar {
using TargetRuns = Sse2BlockRuns;
}  // namespace kelbar
#elif defined(KELBAR_SIMD_NEON)
#include "oned/block_runs_neon.h"
namespace kelbar {
using TargetRuns = NeonBlockRuns;
}  // namespace kelbar
#else
namespace kelbar {
using TargetRuns = PixelRuns;
}  // namespace kelbar
#endif
