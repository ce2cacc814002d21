/*
 * Groups the measured frames by class and reduces a group to the figures the tables print. Classes
 * hands out lists of frame pointers; count and ratios walk such a list, and median, over and
 * maximum condense the ratios.
 */
#include "tools/yardstick/corpus_runs.h"

#include <algorithm>

namespace kelbar::tools {

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool isEmptyClass(const std::vector<const CorpusFrame*>& frames) {
  return std::all_of(frames.begin(), frames.end(),
                     [](const CorpusFrame* f) { return f->label.symbols.empty(); });
}

// Only pointers into the corpus are kept, so the vector must outlive this object and must not be
// resized meanwhile.
Classes::Classes(const std::vector<CorpusFrame>& corpus) {
  for (const CorpusFrame& f : corpus) {
    if (!frames.count(f.label.group)) names.push_back(f.label.group);
    frames[f.label.group].push_back(&f);
    all.push_back(&f);
  }
}

Count count(const std::vector<const CorpusFrame*>& frames, Reader reader) {
  Count c;
  for (const CorpusFrame* f : frames) {
    ++c.frames;
    c.symbols += static_cast<int>(f->label.symbols.size());
    c.reads += f->runs[reader].verdict.count(Outcome::kRead);
    c.misreads += static_cast<int>(f->runs[reader].verdict.misreads.size());
  }
  return c;
}

std::vector<double> ratios(const std::vector<const CorpusFrame*>& frames, Reader reader) {
  std::vector<double> r;
  for (const CorpusFrame* f : frames) {
    // Frames without a time for either reader are left out, so the result can be shorter than the
    // frame list and no division by zero occurs.
    if (f->runs[reader].ms >= 0 && f->runs[kZbar].ms > 0)
      r.push_back(f->runs[reader].ms / f->runs[kZbar].ms);
  }
  return r;
}

int over(const std::vector<double>& r, double goal) {
  return static_cast<int>(std::count_if(r.begin(), r.end(), [&](double v) { return v > goal; }));
}

double maximum(const std::vector<double>& r) {
  return r.empty() ? 0 : *std::max_element(r.begin(), r.end());
}

}  // namespace kelbar::tools
