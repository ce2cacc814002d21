#pragma once
// The frame scanner at default effort, as the whole-scan counts call it.
#include <memory>

#include "frame_scans.h"

namespace kelbar {
namespace bench {

std::unique_ptr<FrameReader> makeScannerReader();

}  // namespace bench
}  // namespace kelbar
