#include "qrcode/colour_changes.h"

namespace kelbar {
namespace {

constexpr ChangeBytes makeChangeBytes() {
  ChangeBytes table = {};
  for (int32_t byte = 0; byte < 256; ++byte) {
    int32_t count = 0;
    for (int32_t bit = 0; bit < 8; ++bit) {
      if ((byte >> bit) & 1) table.positions[byte][count++] = static_cast<uint8_t>(bit);
    }
    table.counts[byte] = static_cast<uint8_t>(count);
  }
  return table;
}

}  // namespace

// Built by the compiler: constant data, nothing runs at load time.
constexpr ChangeBytes kChangeBytes = makeChangeBytes();

}  // namespace kelbar
