#pragma once
// How kelbar-scan tells what it read: one line per file, or one JSON object.
#include <string>

#include "tools/scan/frame_scanner.h"

namespace kelbar::tools {

std::string describePlain(const std::string& file, const FrameScan& scan);
std::string describeJson(const std::string& file, int32_t width, int32_t height,
                         const FrameScan& scan);
std::string describeJsonError(const std::string& file, const std::string& error);

}  // namespace kelbar::tools
