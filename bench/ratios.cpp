#include "ratios.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace kelbar {
namespace bench {

namespace {

std::vector<Ratio>& ratioTable() {
  static std::vector<Ratio> table;
  return table;
}

// Passes everything on to the console and keeps each benchmark's real time
// per iteration: one entry per repetition, and the median when repetitions
// are aggregated (the console may be shown the aggregates alone).
class TimeKeeper : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  TimeKeeper() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Iteration) {
        seconds_[run.run_name.str()].push_back(seconds);
      } else if (run.aggregate_name == "median") {
        medians_[run.run_name.str()] = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median over repetitions, or a negative value when the benchmark did not run.
  double secondsOf(const std::string& name) const {
    const auto median = medians_.find(name);
    if (median != medians_.end()) return median->second;
    const auto found = seconds_.find(name);
    if (found == seconds_.end()) return -1;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
  std::map<std::string, double> medians_;
};

// A markdown table, so that a run's rows can be pasted into the benchmarks page.
void printRatios(const TimeKeeper& times) {
  std::printf("\n| ratio (same run) | measured | reference | ratio | goal |\n");
  std::printf("|---|---:|---:|---:|---|\n");
  for (const Ratio& ratio : ratioTable()) {
    const double measured = times.secondsOf(ratio.measured);
    const double reference = times.secondsOf(ratio.reference);
    if (measured < 0 || reference <= 0) continue;
    const double value = measured / reference;
    char goal[64] = "";
    if (ratio.atMost > 0) {
      std::snprintf(goal, sizeof goal, "<= %.2f %s", ratio.atMost,
                    value <= ratio.atMost ? "met" : "MISSED");
    } else if (ratio.atLeast > 0) {
      std::snprintf(goal, sizeof goal, ">= %.2f %s", ratio.atLeast,
                    value >= ratio.atLeast ? "met" : "MISSED");
    }
    std::printf("| %s | %.1f us | %.1f us | %.3g | %s |\n", ratio.label.c_str(), measured * 1e6,
                reference * 1e6, value, goal);
  }
}

}  // namespace

bool registerRatio(const Ratio& ratio) {
  ratioTable().push_back(ratio);
  return true;
}

int runBenchmarksAndRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimeKeeper times;
  benchmark::RunSpecifiedBenchmarks(&times);
  printRatios(times);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
}  // namespace kelbar
