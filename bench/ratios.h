#pragma once
// Ratios between two benchmarks of the same run, printed after the run from
// the times just measured, with the goal each one is held to.
#include <string>

namespace kelbar {
namespace bench {

struct Ratio {
  std::string label;      // what the ratio says, e.g. "copyRotated / libyuv RotatePlane"
  std::string measured;   // benchmark name whose time is divided ...
  std::string reference;  // ... by this one's
  double atMost = 0;      // goal: ratio <= atMost (0: none)
  double atLeast = 0;     // goal: ratio >= atLeast (0: none)
};

// Adds a ratio to the table; returns true so it can initialise a constant.
bool registerRatio(const Ratio& ratio);

// Runs the benchmarks the command line selects, then prints the ratio table
// for every ratio whose two benchmarks both ran.
int runBenchmarksAndRatios(int argc, char** argv);

}  // namespace bench
}  // namespace kelbar
