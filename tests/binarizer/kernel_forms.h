#pragma once
// Every form of the rotated copy and of the block binarizer that this build
// has and this processor can run, by name, for the exactness tests: the
// instruction-set forms one by one and the entry point that chooses among them.
#include <cstdint>
#include <vector>

namespace kelbar {
namespace testing {

using CopyRotatedFunction = void (*)(const uint8_t* source, uint8_t* dest, int32_t offset,
                                     int32_t pitch, int32_t width, int32_t height);
using BinarizeFunction = void (*)(int32_t width, int32_t height, const uint8_t* luminances,
                                  uint8_t* blockScratch, int32_t* matrix);

template <typename Function>
struct KernelForm {
  const char* name;
  Function run;
};

std::vector<KernelForm<CopyRotatedFunction>> copyRotatedForms();
std::vector<KernelForm<BinarizeFunction>> binarizeEntireImageForms();

}  // namespace testing
}  // namespace kelbar
