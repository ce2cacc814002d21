// Many threads call all ten exports at once, each on arrays of its own, and every
// result equals the same call made alone. Run under ThreadSanitizer, any shared
// state a worker touched would show as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "export_workload.h"

namespace kelbar::golden {
namespace {

TEST(ConcurrentExportsTest, ResultsEqualTheSameCallsMadeAlone) {
  const Inputs in = makeInputs();
  auto jobs = makeExportJobs(in);
  std::vector<uint64_t> alone(jobs.size());
  {
    BareJni jni;
    for (size_t i = 0; i < jobs.size(); ++i) alone[i] = jobs[i]->run(jni.env());
  }

  constexpr int kThreads = 8, kRounds = 10;
  std::vector<std::vector<std::unique_ptr<ExportJob>>> perThread;
  for (int t = 0; t < kThreads; ++t) perThread.push_back(makeExportJobs(in));
  std::atomic<int> mismatches{0}, calls{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      BareJni jni;
      auto& jobs = perThread[t];
      const size_t n = jobs.size();
      while (!go) std::this_thread::yield();
      // Each thread starts at another call, so different exports overlap.
      for (int round = 0; round < kRounds; ++round) {
        for (size_t k = 0; k < n; ++k) {
          const size_t i = (k + static_cast<size_t>(t) * n / kThreads) % n;
          if (jobs[i]->run(jni.env()) != alone[i]) ++mismatches;
          ++calls;
        }
      }
    });
  }
  go = true;
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(calls.load(), kThreads * kRounds * static_cast<int>(alone.size()));
}

}  // namespace
}  // namespace kelbar::golden
