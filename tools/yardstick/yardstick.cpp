// kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png]: runs the labelled
// corpus through kelbar-scan's scanner and through ZBar, in this process on the
// same grey buffers, and prints by degradation class the reads, the misreads and
// the median time per frame of each; then the reads by blur and noise strength,
// what each misread safeguard costs in reads and saves in misreads, and what the
// effort settings buy. A report, not a test: it asserts nothing.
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
#include "tools/scan/scan_options.h"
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
  int qrFrames = 0, ourQr = 0, zbarQr = 0;  // the QR frames among them
  std::vector<double> ourMs, zbarMs;
};

// Tallies by class (and "all"), and by strength for the blur and noise classes.
struct Tallies {
  std::map<std::string, Tally> byClass;
  std::map<float, Tally> byBlur, byNoise;

  void add(const Label& label, Verdict ours, double ourMs, Verdict zbar, double zbarMs) {
    std::vector<Tally*> targets = {&byClass[label.group], &byClass["all"]};
    if (label.group == "blur") targets.push_back(&byBlur[label.level]);
    if (label.group == "noise") targets.push_back(&byNoise[label.level]);
    const bool qr = label.kind == SymbolKind::kQr;
    for (Tally* t : targets) {
      ++t->frames;
      t->ours += ours == Verdict::kRead;
      t->ourMisreads += ours == Verdict::kMisread;
      t->zbar += zbar == Verdict::kRead;
      t->zbarMisreads += zbar == Verdict::kMisread;
      t->qrFrames += qr;
      t->ourQr += qr && ours == Verdict::kRead;
      t->zbarQr += qr && zbar == Verdict::kRead;
      t->ourMs.push_back(ourMs);
      if (zbarMs >= 0) t->zbarMs.push_back(zbarMs);
    }
  }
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

// Our scanner alone over the corpus with the given options, one run per frame.
Tallies runOurs(const std::vector<Frame>& frames, const ScanOptions& options) {
  FrameScanner scanner(options);
  Tallies tallies;
  for (const Frame& f : frames) {
    const Clock::time_point start = Clock::now();
    const FrameScan scan = scanner.scan(f.image);
    const double ms = elapsedMs(start);
    tallies.add(f.label, judgeScan(f.label, scan, nullptr), ms, Verdict::kMissed, -1);
  }
  return tallies;
}

void printClassTable(const std::map<std::string, Tally>& byClass) {
  std::printf(
      "| class | frames | our reads | our misreads | ZBar reads | ZBar misreads | our ms | ZBar ms "
      "| time ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  auto row = [](const std::string& name, const Tally& t) {
    const bool symbols = name.rfind("empty", 0) != 0;
    auto count = [&](int reads) { return symbols ? std::to_string(reads) : std::string("–"); };
    const double ours = median(t.ourMs);
    const double zbar = median(t.zbarMs);
    std::printf("| %s | %d | %s | %d | %s | %d | %.2f | %.2f | %.2f |\n", name.c_str(), t.frames,
                count(t.ours).c_str(), t.ourMisreads, count(t.zbar).c_str(), t.zbarMisreads, ours,
                zbar, zbar > 0 ? ours / zbar : 0.0);
  };
  for (const auto& [name, t] : byClass) {
    if (name != "all") row(name, t);
  }
  row("all", byClass.at("all"));
}

void printLevelTable(const Tallies& main, const Tallies& thorough) {
  std::printf(
      "| degradation | 1D frames | our 1D reads | ZBar 1D reads | QR frames | our QR reads | ZBar "
      "QR reads | our reads, --thorough |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  auto rows = [](const char* what, const std::map<float, Tally>& levels,
                 const std::map<float, Tally>& hard) {
    for (const auto& [level, t] : levels) {
      std::printf("| %s %g | %d | %d | %d | %d | %d | %d | %d |\n", what, level,
                  t.frames - t.qrFrames, t.ours - t.ourQr, t.zbar - t.zbarQr, t.qrFrames, t.ourQr,
                  t.zbarQr, hard.at(level).ours);
    }
  };
  rows("blur", main.byBlur, thorough.byBlur);
  rows("noise", main.byNoise, thorough.byNoise);
}

void printSafeguardTable(const std::vector<Frame>& frames) {
  struct Variant {
    const char* name;
    ScanOptions options;
  };
  std::vector<Variant> variants(7);
  variants[0].name = "all safeguards (default)";
  variants[1].name = "no row confirmation (--confirm 1)";
  variants[1].options.confirmRows = 1;
  variants[2].name = "no QR shape check (--no-qr-check)";
  variants[2].options.qrCheck = false;
  variants[3].name = "no contrast stretch (--stretch-below 0)";
  variants[3].options.stretchBelow = 0;
  variants[4].name = "none of these three";
  variants[4].options.confirmRows = 1;
  variants[4].options.qrCheck = false;
  variants[4].options.stretchBelow = 0;
  variants[5].name = "no smoothed retry (--denoise-above 0)";
  variants[5].options.denoiseAbove = 0;
  variants[6].name = "no sharpened retry (--no-sharpen)";
  variants[6].options.sharpen = false;
  std::printf(
      "| scanner options | reads | misreads | classes where reads or misreads differ from the "
      "default |\n");
  std::printf("|---|---|---|---|\n");
  std::map<std::string, Tally> base;
  for (size_t v = 0; v < variants.size(); ++v) {
    std::map<std::string, Tally> classes = runOurs(frames, variants[v].options).byClass;
    if (v == 0) base = classes;
    std::string where;
    for (const auto& [name, t] : classes) {
      const int dr = t.ours - base[name].ours;
      const int dm = t.ourMisreads - base[name].ourMisreads;
      if (name == "all" || (dr == 0 && dm == 0)) continue;
      char text[96];
      std::snprintf(text, sizeof text, "%s%s: reads %+d, misreads %+d", where.empty() ? "" : "; ",
                    name.c_str(), dr, dm);
      where += text;
    }
    std::printf("| %s | %d | %d | %s |\n", variants[v].name, classes["all"].ours,
                classes["all"].ourMisreads, where.empty() ? "–" : where.c_str());
  }
}

void printEffortTable(const Tallies& main, const Tallies& fast, const Tallies& thorough) {
  std::printf(
      "| class | --fast | ms | default | ms | --thorough | ms | ZBar | ms "
      "|\n|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [name, t] : main.byClass) {
    const Tally& f = fast.byClass.at(name);
    const Tally& h = thorough.byClass.at(name);
    std::printf("| %s | %d (%d) | %.2f | %d (%d) | %.2f | %d (%d) | %.2f | %d (%d) | %.2f |\n",
                name.c_str(), f.ours, f.ourMisreads, median(f.ourMs), t.ours, t.ourMisreads,
                median(t.ourMs), h.ours, h.ourMisreads, median(h.ourMs), t.zbar, t.zbarMisreads,
                median(t.zbarMs));
  }
}

PlotSeries rates(const std::map<float, Tally>& levels, bool zbarSide, const char* name, uint8_t r,
                 uint8_t g, uint8_t b, bool dashed) {
  PlotSeries s;
  s.name = name;
  s.r = r, s.g = g, s.b = b;
  s.dashed = dashed;
  for (const auto& [level, t] : levels) {
    s.x.push_back(level);
    s.y.push_back(t.frames ? 100.0f * (zbarSide ? t.zbar : t.ours) / t.frames : 0);
  }
  return s;
}

PlotPanel ratePanel(const char* title, const char* xLabel, const std::map<float, Tally>& levels,
                    const std::map<float, Tally>& thorough) {
  PlotPanel p;
  p.title = title;
  p.xLabel = xLabel;
  p.yLabel = "frames read, %";
  p.xMin = 0;
  p.xMax = levels.empty() ? 1 : levels.rbegin()->first;
  p.yMax = 100;
  p.series = {rates(levels, false, "kelbar-scan", 210, 40, 40, false),
              rates(thorough, false, "kelbar-scan --thorough", 240, 150, 30, false),
              rates(levels, true, "ZBar", 40, 90, 210, true)};
  return p;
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
  Tallies main;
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
    main.add(f.label, ourVerdict, ourBest, zbarVerdict, zbarBest);
  }
  ScanOptions fastOptions;
  setFastEffort(fastOptions);
  ScanOptions thoroughOptions;
  setThoroughEffort(thoroughOptions);
  const Tallies fast = runOurs(frames, fastOptions);
  const Tallies thorough = runOurs(frames, thoroughOptions);

  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  std::printf(
      "Measured %s on %s (%u hardware threads), %zu frames; times are each reader's best of %d\n"
      "runs per frame, in milliseconds, the median over the class.\n\n",
      date, cpuModel().c_str(), std::thread::hardware_concurrency(), frames.size(), repeat);
  printClassTable(main.byClass);
  std::printf(
      "\nReads by strength: blur as Gaussian sigma in modules, noise as sigma in grey levels.\n\n");
  printLevelTable(main, thorough);
  std::printf("\nWhat each safeguard costs in reads and saves in misreads (default effort):\n\n");
  printSafeguardTable(frames);
  std::printf("\nReads (misreads) and median ms per frame by effort:\n\n");
  printEffortTable(main, fast, thorough);

  if (!plotFile.empty()) {
    const RgbImage plot =
        drawPanels({ratePanel("Decode rate against blur", "Gaussian blur sigma, modules",
                              main.byBlur, thorough.byBlur),
                    ratePanel("Decode rate against noise", "noise sigma, grey levels", main.byNoise,
                              thorough.byNoise)},
                   560, 400);
    if (!writeRgbPng(plotFile, plot)) {
      std::cerr << "kelbar-yardstick: cannot write " << plotFile << "\n";
      return 2;
    }
    std::printf("\nPlot written to %s\n", plotFile.c_str());
  }
  return 0;
}
