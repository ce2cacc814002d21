// kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png]: runs the labelled
// corpus through kelbar-scan's scanner and through ZBar, in this process on the
// same grey buffers, and prints by degradation class the reads, the misreads and
// the median time per frame of each, then what each misread safeguard costs in
// reads and saves in misreads. A report, not a test: it asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/corpus/labels.h"
#include "tools/scan/frame_scanner.h"
#include "tools/yardstick/line_plot.h"
#include "tools/yardstick/zbar_reader.h"

namespace {

using namespace kelbar::tools;
using Clock = std::chrono::steady_clock;

struct Frame {
  Label label;
  GreyImage image;
};

struct Tally {
  int frames = 0, ours = 0, ourMisreads = 0, zbar = 0, zbarMisreads = 0;
  std::vector<double> ourMs, zbarMs;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown processor";
}

double elapsedMs(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void printClassRow(const std::string& name, const Tally& t, bool hasSymbols) {
  auto count = [&](int reads) { return hasSymbols ? std::to_string(reads) : std::string("–"); };
  const double ours = median(t.ourMs);
  const double zbar = median(t.zbarMs);
  std::printf("| %s | %d | %s | %d | %s | %d | %.2f | %.2f | %.2f |\n", name.c_str(), t.frames,
              count(t.ours).c_str(), t.ourMisreads, count(t.zbar).c_str(), t.zbarMisreads, ours, zbar,
              zbar > 0 ? ours / zbar : 0.0);
}

// Our scanner alone over the corpus with the given options, one run per frame:
// reads, misreads and times by class, and their sum in "all".
std::map<std::string, Tally> runOurs(const std::vector<Frame>& frames, const ScanOptions& options) {
  FrameScanner scanner(options);
  std::map<std::string, Tally> classes;
  for (const Frame& f : frames) {
    const Clock::time_point start = Clock::now();
    const FrameScan scan = scanner.scan(f.image);
    const double ms = elapsedMs(start);
    const Verdict v = judgeScan(f.label, scan, nullptr);
    for (Tally* t : {&classes[f.label.group], &classes["all"]}) {
      ++t->frames;
      t->ours += v == Verdict::kRead;
      t->ourMisreads += v == Verdict::kMisread;
      t->ourMs.push_back(ms);
    }
  }
  return classes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, plotFile;
  int repeat = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--plot" && i + 1 < argc) {
      plotFile = argv[++i];
    } else {
      dir = arg;
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png]\n";
    return 2;
  }
  std::vector<Label> labels;
  std::string error;
  if (!loadLabels(dir + "/labels.tsv", labels, error)) {
    std::cerr << "kelbar-yardstick: " << error << "\n";
    return 2;
  }
  // Every frame is decoded from its file once, before anything is timed.
  std::vector<Frame> frames;
  for (const Label& label : labels) {
    Frame f{label, {}};
    if (!loadGreyImage(dir + "/" + label.file, f.image, error)) {
      std::cerr << "kelbar-yardstick: " << label.file << ": " << error << "\n";
      return 2;
    }
    frames.push_back(std::move(f));
  }

  FrameScanner ours{ScanOptions{}};
  ZbarReader zbar;
  std::map<std::string, Tally> byClass;
  std::map<float, Tally> byBlur, byNoise;
  Tally all;
  for (const Frame& f : frames) {
    zbar.configureFor(f.label.kind);
    // Each reader's time for a frame is its fastest of `repeat` runs, interleaved.
    double ourBest = 1e30, zbarBest = 1e30;
    Verdict ourVerdict = Verdict::kMissed, zbarVerdict = Verdict::kMissed;
    for (int r = 0; r < repeat; ++r) {
      Clock::time_point start = Clock::now();
      const FrameScan scan = ours.scan(f.image);
      ourBest = std::min(ourBest, elapsedMs(start));
      start = Clock::now();
      const std::vector<ZbarSymbol> symbols = zbar.read(f.image);
      zbarBest = std::min(zbarBest, elapsedMs(start));
      ourVerdict = judgeScan(f.label, scan, nullptr);
      zbarVerdict = judgeZbar(f.label, symbols);
    }
    std::vector<Tally*> tallies = {&byClass[f.label.group], &all};
    if (f.label.group == "blur") tallies.push_back(&byBlur[f.label.level]);
    if (f.label.group == "noise") tallies.push_back(&byNoise[f.label.level]);
    for (Tally* t : tallies) {
      ++t->frames;
      t->ours += ourVerdict == Verdict::kRead;
      t->ourMisreads += ourVerdict == Verdict::kMisread;
      t->zbar += zbarVerdict == Verdict::kRead;
      t->zbarMisreads += zbarVerdict == Verdict::kMisread;
      t->ourMs.push_back(ourBest);
      t->zbarMs.push_back(zbarBest);
    }
  }

  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  std::printf("Measured %s on %s (%u hardware threads), %zu frames, best of %d runs per frame.\n\n",
              date, cpuModel().c_str(), std::thread::hardware_concurrency(), frames.size(), repeat);
  std::printf("| class | frames | our reads | our misreads | ZBar reads | ZBar misreads | our ms | ZBar ms | time ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [name, t] : byClass) printClassRow(name, t, name.rfind("empty", 0) != 0);
  printClassRow("all", all, true);

  std::printf("\nBlur (Gaussian sigma in modules) and noise (sigma in grey levels), reads of %s:\n\n",
              "each reader");
  std::printf("| degradation | frames | our reads | ZBar reads |\n|---|---|---|---|\n");
  for (const auto& [level, t] : byBlur) std::printf("| blur %.2f | %d | %d | %d |\n", level, t.frames, t.ours, t.zbar);
  for (const auto& [level, t] : byNoise) std::printf("| noise %.0f | %d | %d | %d |\n", level, t.frames, t.ours, t.zbar);

  // Each safeguard off in turn, then all of them: what it costs and what it saves.
  struct Variant {
    const char* name;
    ScanOptions options;
  };
  std::vector<Variant> variants(5);
  variants[0].name = "all safeguards (default)";
  variants[1].name = "no row confirmation (--confirm 1)";
  variants[1].options.confirmRows = 1;
  variants[2].name = "no QR shape check (--no-qr-check)";
  variants[2].options.qrCheck = false;
  variants[3].name = "no contrast stretch (--stretch-below 0)";
  variants[3].options.stretchBelow = 0;
  variants[4].name = "none of them";
  variants[4].options.confirmRows = 1;
  variants[4].options.qrCheck = false;
  variants[4].options.stretchBelow = 0;
  std::printf("\n| scanner options | reads | misreads | where reads or misreads differ from the default |\n|---|---|---|---|\n");
  std::map<std::string, Tally> base;
  for (size_t v = 0; v < variants.size(); ++v) {
    std::map<std::string, Tally> classes = runOurs(frames, variants[v].options);
    if (v == 0) base = classes;
    const int reads = classes["all"].ours;
    const int misreads = classes["all"].ourMisreads;
    std::string where;
    for (const auto& [name, counts] : classes) {
      if (name == "all") continue;
      const int dr = counts.ours - base[name].ours;
      const int dm = counts.ourMisreads - base[name].ourMisreads;
      if (dr == 0 && dm == 0) continue;
      char text[96];
      std::snprintf(text, sizeof text, "%s%s reads %+d misreads %+d", where.empty() ? "" : "; ", name.c_str(), dr, dm);
      where += text;
    }
    std::printf("| %s | %d | %d | %s |\n", variants[v].name, reads, misreads, where.empty() ? "–" : where.c_str());
  }

  // How hard to try: a few rows without retries, the default, every row.
  ScanOptions fast;
  fast.rows = 8;
  fast.rotate = false;
  fast.rowBinarizer = false;
  ScanOptions thorough;
  thorough.rows = 0;
  thorough.denseQr = true;
  std::map<std::string, Tally> fastRun = runOurs(frames, fast);
  std::map<std::string, Tally> thoroughRun = runOurs(frames, thorough);
  byClass["all"] = all;
  std::printf("\nReads (misreads) and median ms per frame by effort:\n\n");
  std::printf("| class | --fast | ms | default | ms | --thorough | ms | ZBar | ms |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [name, t] : byClass) {
    const Tally& f = fastRun[name];
    const Tally& h = thoroughRun[name];
    std::printf("| %s | %d (%d) | %.2f | %d (%d) | %.2f | %d (%d) | %.2f | %d (%d) | %.2f |\n", name.c_str(),
                f.ours, f.ourMisreads, median(f.ourMs), t.ours, t.ourMisreads, median(t.ourMs), h.ours,
                h.ourMisreads, median(h.ourMs), t.zbar, t.zbarMisreads, median(t.zbarMs));
  }

  if (!plotFile.empty()) {
    auto rates = [](const std::map<float, Tally>& levels, bool zbarSide) {
      PlotSeries s;
      for (const auto& [level, t] : levels) {
        s.x.push_back(level);
        s.y.push_back(t.frames ? 100.0f * (zbarSide ? t.zbar : t.ours) / t.frames : 0);
      }
      return s;
    };
    auto panel = [&](const char* title, const char* xLabel, const std::map<float, Tally>& levels) {
      PlotPanel p;
      p.title = title;
      p.xLabel = xLabel;
      p.yLabel = "frames read, %";
      p.xMin = levels.empty() ? 0 : 0;
      p.xMax = levels.empty() ? 1 : levels.rbegin()->first;
      p.yMin = 0;
      p.yMax = 100;
      PlotSeries mine = rates(levels, false);
      mine.name = "kelbar-scan";
      mine.r = 210, mine.g = 40, mine.b = 40;
      PlotSeries theirs = rates(levels, true);
      theirs.name = "ZBar";
      theirs.r = 40, theirs.g = 90, theirs.b = 210;
      theirs.dashed = true;
      p.series = {mine, theirs};
      return p;
    };
    const RgbImage plot = drawPanels({panel("Decode rate against blur", "Gaussian blur sigma, modules", byBlur),
                                      panel("Decode rate against noise", "noise sigma, grey levels", byNoise)},
                                     560, 400);
    if (!writeRgbPng(plotFile, plot)) {
      std::cerr << "kelbar-yardstick: cannot write " << plotFile << "\n";
      return 2;
    }
    std::printf("\nPlot written to %s\n", plotFile.c_str());
  }
  return 0;
}
