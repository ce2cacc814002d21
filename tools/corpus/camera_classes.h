#pragma once
// The classes of what phone cameras give besides a flat, evenly lit label: bars
// printed wide or narrow, labels round bottles and cans, perspective of 10 to
// 15 %, motion blur, a shadow edge, glare, low light, close-ups of 8 to 20
// pixels per module, several QR symbols in one frame and QR seen from an angle.
#include <vector>

#include "tools/corpus/frame_choices.h"

namespace kelbar::tools {

void addCameraClasses(std::vector<ClassSpec>& table);

}  // namespace kelbar::tools
