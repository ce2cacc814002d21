// kelbar-corpus-check CORPUS [--efforts[=qr|1d]] [scan options]: scans every labelled
// frame of the corpus, prints by class the symbols, reads, misses, imprecise
// reads and misreads, and holds the scanner to its promises: no frame of any
// class is misread (no symbol reported that the frame does not hold), and each
// class reads at least its share of symbols in the table below; the clean
// classes (upright, turned a quarter turn, mirrored) read every 1D symbol
// exactly and find every QR symbol's three finder centres within one module.
// With --efforts every frame is scanned at --fast, the default and --thorough
// too (on top of the options given), and more effort never reads less: a
// symbol (of the kind named, or any) read at one effort is read at each
// higher one.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tools/cli/scan_options.h"
#include "tools/corpus/labels.h"
#include "tools/picture/frame_view.h"

namespace {

using namespace kelbar::tools;
using kelbar::scan::Scanner;
using kelbar::scan::ScanOptions;
using kelbar::scan::setFastEffort;
using kelbar::scan::setThoroughEffort;

// The least share of its symbols each class must read. A class not listed
// promises no reads, only no misread.
struct Promise {
  const char* group;
  double reads;
};
constexpr Promise kPromises[] = {
    {"clean", 1.0},
    {"quarter-turn", 1.0},
    {"mirrored", 1.0},
};

double promisedReads(const std::string& group) {
  for (const Promise& p : kPromises) {
    if (group == p.group) return p.reads;
  }
  return 0;
}

struct ClassCount {
  int frames = 0, symbols = 0, reads = 0, misses = 0, imprecise = 0, misreads = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ScanOptions options;
  std::string dir;
  // Which symbols more effort must keep: none, any, QR, 1D.
  enum class Kept { kNone, kAll, kQr, kLinear } kept = Kept::kNone;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--efforts" || arg == "--efforts=qr" || arg == "--efforts=1d") {
      kept = arg == "--efforts" ? Kept::kAll : arg == "--efforts=qr" ? Kept::kQr : Kept::kLinear;
      continue;
    }
    std::string error;
    const OptionParse parsed = parseScanOption(argc, argv, i, options, error);
    if (parsed == OptionParse::kBad) {
      std::cerr << "kelbar-corpus-check: " << error << "\n";
      return 2;
    }
    if (parsed == OptionParse::kNotScanOption) dir = argv[i];
  }
  if (dir.empty()) {
    std::cerr << "usage: kelbar-corpus-check CORPUS [--efforts[=qr|1d]] [scan options]\n"
              << scanOptionsHelp();
    return 2;
  }
  std::vector<FrameLabel> frames;
  std::string error;
  if (!loadLabels(dir + "/labels.tsv", frames, error) || frames.empty()) {
    std::cerr << "kelbar-corpus-check: " << (error.empty() ? "no labels" : error) << "\n";
    return 2;
  }

  Scanner scanner(options);
  ScanOptions fast = options, thorough = options;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  Scanner lower(fast), higher(thorough);
  std::map<std::string, ClassCount> counts;
  std::vector<std::string> failures;
  for (const FrameLabel& label : frames) {
    GreyImage frame;
    if (!loadGreyImage(dir + "/" + label.file, frame, error)) {
      failures.push_back(label.file + ": cannot read: " + error);
      continue;
    }
    const FrameVerdict verdict = judgeScan(label, scanner.scan(frameView(frame)));
    if (kept != Kept::kNone) {
      const FrameVerdict least = judgeScan(label, lower.scan(frameView(frame)));
      const FrameVerdict most = judgeScan(label, higher.scan(frameView(frame)));
      for (size_t k = 0; k < label.symbols.size(); ++k) {
        if ((kept == Kept::kQr && !label.symbols[k].qr) ||
            (kept == Kept::kLinear && label.symbols[k].qr))
          continue;
        const char* lost =
            least.symbols[k] == Outcome::kRead && verdict.symbols[k] != Outcome::kRead
                ? "read at --fast, not at the default effort"
            : verdict.symbols[k] == Outcome::kRead && most.symbols[k] != Outcome::kRead
                ? "read at the default effort, not at --thorough"
                : nullptr;
        if (lost != nullptr)
          failures.push_back(label.file + ": " + describe(label.symbols[k]) + " " + lost);
      }
      for (const std::string& m : least.misreads)
        failures.push_back(label.file + ": misread at --fast: " + m);
      for (const std::string& m : most.misreads)
        failures.push_back(label.file + ": misread at --thorough: " + m);
    }
    ClassCount& c = counts[label.group];
    ++c.frames;
    c.symbols += static_cast<int>(label.symbols.size());
    c.reads += verdict.count(Outcome::kRead);
    c.misses += verdict.count(Outcome::kMissed);
    c.imprecise += verdict.count(Outcome::kImprecise);
    c.misreads += static_cast<int>(verdict.misreads.size());
    for (const std::string& m : verdict.misreads)
      failures.push_back(label.file + ": misread: " + m + " (" + label.group + ")");
    if (promisedReads(label.group) < 1) continue;
    for (size_t k = 0; k < label.symbols.size(); ++k) {
      if (verdict.symbols[k] == Outcome::kRead) continue;
      failures.push_back(label.file + ": not read: " + describe(label.symbols[k]) +
                         (verdict.symbols[k] == Outcome::kImprecise
                              ? (label.symbols[k].qr ? " (centres off by more than a module)"
                                                     : " (read off the symbol)")
                              : ""));
    }
  }

  std::printf("%-18s %6s %7s %6s %6s %9s %8s %8s\n", "class", "frames", "symbols", "reads",
              "misses", "imprecise", "misreads", "promised");
  ClassCount all;
  for (const auto& [group, c] : counts) {
    const double promise = promisedReads(group);
    std::printf("%-18s %6d %7d %6d %6d %9d %8d %7.0f%%\n", group.c_str(), c.frames, c.symbols,
                c.reads, c.misses, c.imprecise, c.misreads, 100 * promise);
    if (promise > 0 && promise < 1 && c.reads < promise * c.symbols) {
      char text[160];
      std::snprintf(text, sizeof text, "%s: %d of %d symbols read, %.0f%% promised", group.c_str(),
                    c.reads, c.symbols, 100 * promise);
      failures.push_back(text);
    }
    all.frames += c.frames;
    all.symbols += c.symbols;
    all.reads += c.reads;
    all.misses += c.misses;
    all.imprecise += c.imprecise;
    all.misreads += c.misreads;
  }
  std::printf("%-18s %6d %7d %6d %6d %9d %8d\n", "all", all.frames, all.symbols, all.reads,
              all.misses, all.imprecise, all.misreads);
  for (const std::string& f : failures) std::printf("FAIL %s\n", f.c_str());
  std::printf("%zu frames, %zu failures\n", frames.size(), failures.size());
  return failures.empty() ? 0 : 1;
}
