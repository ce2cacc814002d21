#pragma once
// The frames whose whole scan is counted, kept as raw 8-bit PGM files (P5,
// maxval 255): written on the host from the bench frames and from pictures, read
// under qemu by both counted readers, so that each scans the same bytes.
#include <string>

#include "frames.h"

namespace kelbar {
namespace bench {

bool writeGreyFrame(const std::string& path, const Frame& frame);

// Reads what writeGreyFrame writes; false for anything else.
bool readGreyFrame(const std::string& path, Frame& frame);

}  // namespace bench
}  // namespace kelbar
