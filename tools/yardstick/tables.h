#pragma once
// The yardstick's Markdown tables: the summary, reads by class, time by class,
// reads by strength of blur and noise, and what each misread safeguard costs
// and saves.
#include <vector>

#include "tools/yardstick/corpus_runs.h"

namespace kelbar::tools {

void printSummary(const Classes& classes);
void printReadTable(const Classes& classes, bool zbarimg);
void printTimeTable(const Classes& classes);
// The first corpus's blur and noise classes by strength.
void printLevelTable(const Classes& classes);
// Runs the scanner again over the corpus with each safeguard off.
void printSafeguardTable(const std::vector<CorpusFrame>& corpus);

}  // namespace kelbar::tools
