/*
 * Three calls that do nothing; noipa hides this from the compiler, so it cannot drop them.
 */
#include "markers.h"

extern "C" {
__attribute__((noipa)) void kelbar_count_begin() { asm volatile("" ::: "memory"); }
__attribute__((noipa)) void kelbar_count_end() { asm volatile("" ::: "memory"); }
}

namespace kelbar {
namespace bench {

__attribute__((noipa)) void emptyCall() { asm volatile("" ::: "memory"); }

}  // namespace bench
}  // namespace kelbar
