#pragma once
// What kelbar-count prints for the plugin's counts to be paired with: one line
// "call NAME VARIANT" per counted call, in the order the plugin writes its
// counts, and one line "goal NAME KIND VALUE" per goal. scripts/arm-counts.sh
// pairs them and makes the table.
#include <functional>
#include <regex>
#include <string>

namespace kelbar {
namespace bench {

enum class Variant { kFast, kScalar };

class CountedCalls {
 public:
  // Only names the regular expression finds something in are counted.
  explicit CountedCalls(const std::string& filter);

  bool wanted(const std::string& name) const;

  // Counts `call` a few times (the plugin's smallest count is taken), each time
  // after `prepare`, which is not counted.
  void count(const std::string& name, Variant variant, const std::function<void()>& call,
             const std::function<void()>& prepare = {});

  // Goals on aarch64: at most `instructions`, or at most `fraction` of the
  // scalar form's count.
  void atMost(const std::string& name, double instructions);
  void atMostOfScalar(const std::string& name, double fraction);

 private:
  std::regex filter_;
};

}  // namespace bench
}  // namespace kelbar
