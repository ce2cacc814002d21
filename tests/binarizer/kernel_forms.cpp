/*
 * Builds the lists through which a test runs each form of a kernel under its name. Both functions
 * start with the general entry point and add the forms whose KELBAR_SIMD macros are defined.
 */
#include "kernel_forms.h"

#include "binarizer/binarizer.h"
#include "binarizer/block_binarizer_kernels.h"
#include "binarizer/rotated_copy_kernels.h"
#include "common/cpu_features.h"
#include "common/simd.h"

namespace kelbar {
namespace testing {

std::vector<KernelForm<CopyRotatedFunction>> copyRotatedForms() {
  std::vector<KernelForm<CopyRotatedFunction>> forms = {{"copyRotated", copyRotated}};
#if defined(KELBAR_SIMD_SSE2)
  forms.push_back({"copyRotatedSse2", copyRotatedSse2});
#endif
#if defined(KELBAR_SIMD_AVX2)
  // A build with AVX2 code may run on a processor without it, where calling this form would be an
  // illegal instruction.
  if (cpuHasAvx2()) forms.push_back({"copyRotatedAvx2", copyRotatedAvx2});
#endif
#if defined(KELBAR_SIMD_NEON) && !defined(KELBAR_SIMD_NEON64)
  // A build that defines both NEON macros lists the Neon64 form alone.
  forms.push_back({"copyRotatedNeon", copyRotatedNeon});
#endif
#if defined(KELBAR_SIMD_NEON64)
  forms.push_back({"copyRotatedNeon64", copyRotatedNeon64});
#endif
  return forms;
}

std::vector<KernelForm<BinarizeFunction>> binarizeEntireImageForms() {
  std::vector<KernelForm<BinarizeFunction>> forms = {{"binarizeEntireImage", binarizeEntireImage}};
#if defined(KELBAR_SIMD_SSE2)
  forms.push_back({"binarizeEntireImageSse2", binarizeEntireImageSse2});
#endif
#if defined(KELBAR_SIMD_AVX2)
  // The same processor check guards this list, since tests call its entries directly.
  if (cpuHasAvx2()) forms.push_back({"binarizeEntireImageAvx2", binarizeEntireImageAvx2});
#endif
#if defined(KELBAR_SIMD_NEON) && !defined(KELBAR_SIMD_NEON64)
  forms.push_back({"binarizeEntireImageNeon", binarizeEntireImageNeon});
#endif
#if defined(KELBAR_SIMD_NEON64)
  forms.push_back({"binarizeEntireImageNeon64", binarizeEntireImageNeon64});
#endif
  return forms;
}

}  // namespace testing
}  // namespace kelbar
