#pragma once
// The first corpus, frame for frame and number for number as it was first made:
// its classes (clean, quarter-turn, mirrored, rotated, perspective, gradient,
// jpeg, low-contrast, blur, noise) have one kind of trouble each.
#include <vector>

#include "tools/corpus/corpus_plan.h"

namespace kelbar::tools {

void planFirstCorpus(const MasterSet& m, std::vector<FramePlan>& plans);

}  // namespace kelbar::tools
