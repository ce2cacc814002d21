/*
 * Runs zbarimg over the corpus files on up to four threads and, once they have joined, judges each
 * output against the frame's label as the kZbarimg run. The same loop reads each frame through
 * libzbar in this process and compares the two symbol sets for the report.
 */
#include "tools/yardstick/zbarimg_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#include "tools/yardstick/zbar_reader.h"

namespace kelbar::tools {

std::string runZbarimgAndCompare(const std::string& dir, std::vector<CorpusFrame>& corpus) {
  std::vector<std::vector<DecodedSymbol>> outputs(corpus.size());
  // Chars, not vector<bool>, whose packed bits would make workers writing neighbouring entries
  // race.
  std::vector<char> ran(corpus.size(), 0);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to one worker, so outputs[i] and ran[i] need no lock.
    for (size_t i; (i = next++) < corpus.size();)
      ran[i] = runZbarimg(dir + "/" + corpus[i].label.file, outputs[i]);
  };
  // hardware_concurrency() may return 0, which max raises to 1 worker; 16 gives 4.
  std::vector<std::thread> threads(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();

  int agree = 0, compared = 0;
  std::vector<std::string> differences;
  // A multiset ignores the order of symbols but counts repeats.
  auto key = [](const std::vector<DecodedSymbol>& symbols) {
    std::multiset<std::string> set;
    for (const DecodedSymbol& s : symbols) set.insert(s.type + ":" + s.text);
    return set;
  };
  for (size_t i = 0; i < corpus.size(); ++i) {
    CorpusFrame& f = corpus[i];
    // A failed file keeps its run unmarked and stays out of both counts.
    if (!ran[i]) continue;
    f.runs[kZbarimg].verdict = judgeDecoded(f.label, outputs[i]);
    f.runs[kZbarimg].done = true;
    ++compared;
    ZbarReader defaults;  // new for each frame, as zbarimg is
    const std::vector<DecodedSymbol> inProcess = defaults.read(f.image);
    if (key(inProcess) == key(outputs[i])) {
      ++agree;
    } else if (differences.size() < 12) {
      std::string text = f.label.file + ": zbarimg";
      for (const std::string& s : key(outputs[i])) text += " " + s;
      text += "; libzbar";
      for (const std::string& s : key(inProcess)) text += " " + s;
      // Differences past the twelfth show only as compared minus agree.
      differences.push_back(text);
    }
  }
  char text[400];
  std::snprintf(text, sizeof text,
                "zbarimg ran on %d of %zu files. On %d of them it reports the same symbols as "
                "libzbar in this process with every decoder at ZBar's defaults (zbarimg's own "
                "setting) on the frame as decoded here%s\n",
                compared, corpus.size(), agree, differences.empty() ? "." : "; some others:");
  std::string report = text;
  for (const std::string& d : differences) report += "- " + d + "\n";
  return report;
}

}  // namespace kelbar::tools
