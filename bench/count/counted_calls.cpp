/*
 * Runs a call between the two markers and prints tab-separated lines that tell which call each
 * count belongs to. The goal methods apply the name filter themselves, but count() measures
 * whatever it is given, so callers ask wanted() first where the filter should hold.
 */
#include "counted_calls.h"

#include <cstdio>

#include "markers.h"

namespace kelbar {
namespace bench {

namespace {

// The first call may pay for lazy symbol binding; the others count the same.
constexpr int kRepetitions = 3;

}  // namespace

CountedCalls::CountedCalls(const std::string& filter) : filter_(filter) {}

bool CountedCalls::wanted(const std::string& name) const {
  return std::regex_search(name, filter_);
}

void CountedCalls::count(const std::string& name, Variant variant,
                         const std::function<void()>& call, const std::function<void()>& prepare) {
  for (int i = 0; i < kRepetitions; ++i) {
    // An empty std::function throws when called, hence the test. Preparing and printing both stay
    // outside the markers.
    if (prepare) prepare();
    kelbar_count_begin();
    call();
    kelbar_count_end();
    std::printf("call\t%s\t%s\n", name.c_str(), variant == Variant::kFast ? "fast" : "scalar");
  }
  std::fflush(stdout);
}

void CountedCalls::atMost(const std::string& name, double instructions) {
  if (wanted(name)) std::printf("goal\t%s\tatMost\t%.0f\n", name.c_str(), instructions);
}

void CountedCalls::atMostOfScalar(const std::string& name, double fraction) {
  if (wanted(name)) std::printf("goal\t%s\tofScalar\t%g\n", name.c_str(), fraction);
}

}  // namespace bench
}  // namespace kelbar
