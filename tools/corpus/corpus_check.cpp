// kelbar-corpus-check CORPUS [scan options]: scans every labelled frame of the
// corpus and holds the scanner to three promises: every clean 1D frame decodes
// to its exact digits, every clean QR frame yields three finder centres within
// one module of the true ones, and no frame at all is misread.
// "Clean" covers the undegraded classes: upright, turned a quarter turn, mirrored.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tools/corpus/labels.h"
#include "tools/scan/frame_scanner.h"
#include "tools/scan/scan_options.h"

namespace {

using namespace kelbar::tools;

struct ClassCount {
  int frames = 0, reads = 0, misreads = 0, imprecise = 0;
};

bool isClean(const std::string& group) {
  return group == "clean" || group == "quarter-turn" || group == "mirrored";
}

}  // namespace

int main(int argc, char** argv) {
  ScanOptions options;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const OptionParse parsed = parseScanOption(argc, argv, i, options, error);
    if (parsed == OptionParse::kBad) {
      std::cerr << "kelbar-corpus-check: " << error << "\n";
      return 2;
    }
    if (parsed == OptionParse::kNotScanOption) dir = argv[i];
  }
  if (dir.empty()) {
    std::cerr << "usage: kelbar-corpus-check CORPUS [scan options]\n" << scanOptionsHelp();
    return 2;
  }
  std::vector<Label> labels;
  std::string error;
  if (!loadLabels(dir + "/labels.tsv", labels, error) || labels.empty()) {
    std::cerr << "kelbar-corpus-check: " << (error.empty() ? "no labels" : error) << "\n";
    return 2;
  }

  FrameScanner scanner(options);
  std::map<std::string, ClassCount> counts;
  std::vector<std::string> failures;
  for (const Label& label : labels) {
    GreyImage frame;
    if (!loadGreyImage(dir + "/" + label.file, frame, error)) {
      failures.push_back(label.file + ": cannot read: " + error);
      continue;
    }
    const FrameScan scan = scanner.scan(frame);
    std::string why;
    const Verdict verdict = judgeScan(label, scan, &why);
    ClassCount& c = counts[label.group];
    ++c.frames;
    c.reads += verdict == Verdict::kRead;
    c.misreads += verdict == Verdict::kMisread;
    c.imprecise += verdict == Verdict::kImprecise;
    if (verdict == Verdict::kMisread) {
      failures.push_back(label.file + ": misread: " + why + " (" + label.group + ")");
    } else if (isClean(label.group) && label.kind != SymbolKind::kNone &&
               verdict != Verdict::kRead) {
      failures.push_back(
          label.file +
          ": clean frame not read: " + (label.kind == SymbolKind::kQr ? "QR centres" : label.text) +
          (verdict == Verdict::kImprecise ? " (centres off by more than a module)" : ""));
    }
  }

  std::printf("%-14s %7s %6s %9s %10s\n", "class", "frames", "reads", "misreads", "imprecise");
  for (const auto& [group, c] : counts) {
    std::printf("%-14s %7d %6d %9d %10d\n", group.c_str(), c.frames, c.reads, c.misreads,
                c.imprecise);
  }
  for (const std::string& f : failures) std::printf("FAIL %s\n", f.c_str());
  std::printf("%zu frames, %zu failures\n", labels.size(), failures.size());
  return failures.empty() ? 0 : 1;
}
