// The AVX2 answer the workers act on is the processor's own.
#include "common/cpu_features.h"

#include <gtest/gtest.h>

namespace kelbar {
namespace {

#if defined(KELBAR_SIMD_AVX2)
#if defined(KELBAR_LOADER_CPU_RECORD)
TEST(CpuFeatures, LoaderRecordAgreesWithCpuid) { EXPECT_EQ(cpuHasAvx2(), cpuReportsAvx2()); }
#endif

TEST(CpuFeatures, LargeWorkTakesAvx2ExactlyWhereThereIsAvx2) {
  EXPECT_EQ(useAvx2For(int64_t{1} << 30), cpuReportsAvx2());
}
#endif

}  // namespace
}  // namespace kelbar
