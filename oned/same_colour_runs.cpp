#include "oned/same_colour_runs.h"

#include <algorithm>
#include <cstring>

#include "oned/pattern_scale.h"

namespace kelbar {
namespace {

// One pass's table takes 3 KB of stack.
constexpr int32_t kPassGroups = kSameColourPassGroups;
// Runs tested together for whether a pass needs any of them.
constexpr int32_t kBlock = 16;
// No key: above every key of a width the score admits.
constexpr int32_t kNoKey = INT32_MAX;

// Colour (the run's parity) and width in one value, ordered by width.
int32_t groupKey(int32_t width, int32_t position) { return width * 2 + (position & 1); }

// The runs of one colour and width met so far: their least and greatest counter.
struct Group {
  int32_t key;
  int32_t least;
  int32_t greatest;
};

// The groups of one pass: every group met so far whose key lies in [lo,
// cutoff], by increasing key. When full it keeps the least keys and the cutoff
// falls to the greatest it keeps; a group it lets go is taken whole by a later
// pass, which starts at the least key above the last cutoff.
class PassGroups {
 public:
  PassGroups(int32_t lo, int32_t cutoff) : lo_(lo), cutoff_(cutoff) {}

  // Takes one run; false once the runs of its group differ by pairThreshold or more.
  bool add(int32_t key, int32_t run, int64_t pairThreshold) {
    if (key < lo_) return true;
    if (key > cutoff_) {
      if (key < next_) next_ = key;
      return true;
    }
    Group* end = groups_ + size_;
    Group* at =
        std::lower_bound(groups_, end, key, [](const Group& g, int32_t k) { return g.key < k; });
    if (at != end && at->key == key) {
      if (run < at->least) at->least = run;
      if (run > at->greatest) at->greatest = run;
      return !pairDiffers(at->least, at->greatest, pairThreshold);
    }
    // A new group below the cutoff: when full, the greatest key makes room.
    if (size_ == kPassGroups) {
      --end;
      if (end->key < next_) next_ = end->key;
    }
    std::memmove(at + 1, at, static_cast<size_t>(end - at) * sizeof(Group));
    *at = {key, run, run};
    size_ = static_cast<int32_t>(end - groups_) + 1;
    if (size_ == kPassGroups) cutoff_ = groups_[kPassGroups - 1].key;
    ++admitted_;
    return true;
  }

  // Whether any of kBlock widths from an even position has a key the pass
  // takes or one below the least key above it met so far. Without a branch, so
  // that it vectorizes: most blocks hold nothing for a pass.
  bool blockTouches(const int32_t* widths) const {
    const uint32_t lo = static_cast<uint32_t>(lo_);
    const uint32_t span = static_cast<uint32_t>(next_) - 1 - lo;
    uint32_t touched = 0;
    for (int32_t j = 0; j < kBlock; ++j) {
      touched |= static_cast<uint32_t>(groupKey(widths[j], j)) - lo <= span ? 1u : 0u;
    }
    return touched != 0;
  }

  bool full() const { return size_ == kPassGroups; }
  int32_t least() const { return groups_[0].key; }
  int32_t cutoff() const { return cutoff_; }
  // The least key above the cutoff, kNoKey when there is none.
  int32_t next() const { return next_; }
  int64_t admitted() const { return admitted_; }

 private:
  Group groups_[kPassGroups];
  int32_t size_ = 0;
  int64_t admitted_ = 0;
  int32_t lo_;
  int32_t cutoff_;
  int32_t next_ = kNoKey;
};

}  // namespace

bool sameColourRunsAgree(const int32_t* counters, const int32_t* pattern, int32_t runCount,
                         int64_t pairThreshold, SameColourWork* work) {
  int32_t lo = INT32_MIN;
  // How far above its start a pass looks: everything for the first, then twice
  // the span of keys the last pass kept (or looked at, when it kept fewer than
  // it can), so that a pass takes about twice the groups it keeps whatever the
  // order of the widths along the pattern.
  int64_t reach = int64_t{1} << 32;
  for (;;) {
    const int64_t top = lo + reach - 1;
    PassGroups groups(lo, top < INT32_MAX ? static_cast<int32_t>(top) : INT32_MAX);
    bool agree = true;
    for (int32_t k = 0; k < runCount && agree; ++k) {
      if ((k & (kBlock - 1)) == 0 && k + kBlock <= runCount && !groups.blockTouches(pattern + k)) {
        k += kBlock - 1;
        continue;
      }
      agree = groups.add(groupKey(pattern[k], k), counters[k], pairThreshold);
    }
    if (work != nullptr) {
      ++work->passes;
      work->admitted += groups.admitted();
    }
    if (!agree) return false;
    if (groups.next() == kNoKey) return true;
    reach = 2 * (int64_t{groups.cutoff()} - (groups.full() ? groups.least() : lo) + 1);
    lo = groups.next();
  }
}

}  // namespace kelbar
