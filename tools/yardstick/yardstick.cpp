// kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png] [--zbarimg] [--no-safeguards]:
// runs the labelled corpus through kelbar-scan's scanner at its three efforts and
// through ZBar, in this process on the same grey buffers, and prints Markdown
// tables: by class the reads and misreads of each; each frame's time against
// ZBar's on the same frame (median and maximum by class, and how many frames miss
// the goals of 0.1 at default effort and 0.5 at --thorough); the reads by blur and
// noise strength; what each misread safeguard costs and saves; and a short summary.
// --zbarimg also runs zbarimg on every file and compares it with the library in
// this process. A report, not a test: it asserts nothing.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/cli/scan_options.h"
#include "tools/corpus/labels.h"
#include "tools/picture/frame_view.h"
#include "tools/yardstick/bar_chart.h"
#include "tools/yardstick/line_plot.h"
#include "tools/yardstick/zbar_reader.h"

namespace {

using namespace kelbar::tools;
using kelbar::scan::FrameScan;
using kelbar::scan::Scanner;
using kelbar::scan::ScanOptions;
using Clock = std::chrono::steady_clock;

// The goals for each frame's time against ZBar's.
constexpr double kDefaultGoal = 0.1, kThoroughGoal = 0.5;

enum Reader { kZbar, kFast, kDefault, kThorough, kZbarimg, kReaders };
constexpr const char* kReaderNames[kReaders] = {"ZBar", "--fast", "default", "--thorough",
                                                "zbarimg"};

struct Run {
  FrameVerdict verdict;
  double ms = -1;  // -1: not timed
  bool done = false;
};

struct Frame {
  FrameLabel label;
  GreyImage image;
  Run runs[kReaders];
};

double elapsedMs(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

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

bool isEmptyClass(const std::vector<const Frame*>& frames) {
  return std::all_of(frames.begin(), frames.end(),
                     [](const Frame* f) { return f->label.symbols.empty(); });
}

// Frames by class, classes in the order the labels first name them.
struct Classes {
  std::vector<std::string> names;
  std::map<std::string, std::vector<const Frame*>> frames;
  std::vector<const Frame*> all;

  explicit Classes(const std::vector<Frame>& corpus) {
    for (const Frame& f : corpus) {
      if (!frames.count(f.label.group)) names.push_back(f.label.group);
      frames[f.label.group].push_back(&f);
      all.push_back(&f);
    }
  }
};

struct Count {
  int frames = 0, symbols = 0, reads = 0, misreads = 0;
};

Count count(const std::vector<const Frame*>& frames, Reader reader) {
  Count c;
  for (const Frame* f : frames) {
    ++c.frames;
    c.symbols += static_cast<int>(f->label.symbols.size());
    c.reads += f->runs[reader].verdict.count(Outcome::kRead);
    c.misreads += static_cast<int>(f->runs[reader].verdict.misreads.size());
  }
  return c;
}

// Each frame's time over ZBar's on the same frame.
std::vector<double> ratios(const std::vector<const Frame*>& frames, Reader reader) {
  std::vector<double> r;
  for (const Frame* f : frames) {
    if (f->runs[reader].ms >= 0 && f->runs[kZbar].ms > 0)
      r.push_back(f->runs[reader].ms / f->runs[kZbar].ms);
  }
  return r;
}

int over(const std::vector<double>& r, double goal) {
  return static_cast<int>(std::count_if(r.begin(), r.end(), [&](double v) { return v > goal; }));
}

double maximum(const std::vector<double>& r) {
  return r.empty() ? 0 : *std::max_element(r.begin(), r.end());
}

std::string cell(const Count& c, bool symbols) {
  char text[48];
  if (symbols) {
    std::snprintf(text, sizeof text, "%d (%d)", c.reads, c.misreads);
  } else {
    std::snprintf(text, sizeof text, "– (%d)", c.misreads);
  }
  return text;
}

std::string ratioText(int ours, int theirs) {
  if (theirs == 0) return ours == 0 ? "–" : "∞";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ours) / theirs);
  return text;
}

void printReadTable(const Classes& classes, bool zbarimg) {
  std::printf(
      "| class | frames | symbols | ZBar | %s--fast | default | --thorough | default / ZBar |\n",
      zbarimg ? "zbarimg | " : "");
  std::printf("|---|---|---|---|%s---|---|---|---|\n", zbarimg ? "---|" : "");
  auto row = [&](const std::string& name, const std::vector<const Frame*>& frames) {
    const bool symbols = !isEmptyClass(frames);
    const Count z = count(frames, kZbar), d = count(frames, kDefault);
    std::printf("| %s | %d | %d | %s | %s%s | %s | %s | %s |\n", name.c_str(), z.frames, z.symbols,
                cell(z, symbols).c_str(),
                zbarimg ? (cell(count(frames, kZbarimg), symbols) + " | ").c_str() : "",
                cell(count(frames, kFast), symbols).c_str(), cell(d, symbols).c_str(),
                cell(count(frames, kThorough), symbols).c_str(),
                symbols ? ratioText(d.reads, z.reads).c_str() : "–");
  };
  for (const std::string& name : classes.names) row(name, classes.frames.at(name));
  row("all", classes.all);
}

void printTimeTable(const Classes& classes) {
  std::printf(
      "| class | ZBar ms | default ms | default / ZBar: median | max | over %.1f | --thorough / "
      "ZBar: median | max | over %.1f | --fast / ZBar: median | max |\n",
      kDefaultGoal, kThoroughGoal);
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  auto row = [&](const std::string& name, const std::vector<const Frame*>& frames) {
    std::vector<double> zbarMs, ourMs;
    for (const Frame* f : frames) {
      zbarMs.push_back(f->runs[kZbar].ms);
      ourMs.push_back(f->runs[kDefault].ms);
    }
    const std::vector<double> d = ratios(frames, kDefault), t = ratios(frames, kThorough),
                              q = ratios(frames, kFast);
    std::printf("| %s | %.2f | %.2f | %.3f | %.2f | %d | %.3f | %.2f | %d | %.3f | %.2f |\n",
                name.c_str(), median(zbarMs), median(ourMs), median(d), maximum(d),
                over(d, kDefaultGoal), median(t), maximum(t), over(t, kThoroughGoal), median(q),
                maximum(q));
  };
  for (const std::string& name : classes.names) row(name, classes.frames.at(name));
  row("all", classes.all);
}

// The first corpus's blur and noise classes by strength.
void printLevelTable(const Classes& classes) {
  std::printf("| degradation | frames | ZBar | default | --thorough |\n|---|---|---|---|---|\n");
  for (const char* group : {"blur", "noise"}) {
    if (!classes.frames.count(group)) continue;
    std::map<float, std::vector<const Frame*>> levels;
    for (const Frame* f : classes.frames.at(group)) levels[f->label.level].push_back(f);
    for (const auto& [level, frames] : levels) {
      std::printf("| %s %g | %d | %d | %d | %d |\n", group, level, static_cast<int>(frames.size()),
                  count(frames, kZbar).reads, count(frames, kDefault).reads,
                  count(frames, kThorough).reads);
    }
  }
}

// Our scanner alone over the corpus with the given options: reads and misreads by class.
std::map<std::string, Count> runVariant(const std::vector<Frame>& corpus,
                                        const ScanOptions& options) {
  Scanner scanner(options);
  std::map<std::string, Count> counts;
  for (const Frame& f : corpus) {
    const FrameVerdict v = judgeScan(f.label, scanner.scan(frameView(f.image)));
    for (const std::string& key : {f.label.group, std::string("all")}) {
      counts[key].reads += v.count(Outcome::kRead);
      counts[key].misreads += static_cast<int>(v.misreads.size());
    }
  }
  return counts;
}

void printSafeguardTable(const std::vector<Frame>& corpus) {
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
      "default |\n|---|---|---|---|\n");
  std::map<std::string, Count> base;
  for (size_t v = 0; v < variants.size(); ++v) {
    std::map<std::string, Count> classes = runVariant(corpus, variants[v].options);
    if (v == 0) base = classes;
    std::string where;
    for (const auto& [name, c] : classes) {
      const int dr = c.reads - base[name].reads;
      const int dm = c.misreads - base[name].misreads;
      if (name == "all" || (dr == 0 && dm == 0)) continue;
      char text[96];
      std::snprintf(text, sizeof text, "%s%s: reads %+d, misreads %+d", where.empty() ? "" : "; ",
                    name.c_str(), dr, dm);
      where += text;
    }
    std::printf("| %s | %d | %d | %s |\n", variants[v].name, classes["all"].reads,
                classes["all"].misreads, where.empty() ? "–" : where.c_str());
  }
}

void printSummary(const Classes& classes) {
  std::vector<const Frame*> withSymbols, without;
  for (const Frame* f : classes.all)
    (f->label.symbols.empty() ? without : withSymbols).push_back(f);
  std::printf(
      "| frames | count | symbols | ZBar reads | our reads | ours / ZBar | our misreads (fast, "
      "default, thorough) | time / ZBar, median (max): default | --thorough | frames over "
      "%.1f / %.1f |\n|---|---|---|---|---|---|---|---|---|---|\n",
      kDefaultGoal, kThoroughGoal);
  auto row = [](const char* name, const std::vector<const Frame*>& frames) {
    const Count z = count(frames, kZbar), d = count(frames, kDefault);
    const std::vector<double> dr = ratios(frames, kDefault), tr = ratios(frames, kThorough);
    std::printf(
        "| %s | %d | %d | %d | %d | %s | %d, %d, %d | %.3f (%.2f) | %.3f (%.2f) | %d / %d |\n",
        name, d.frames, d.symbols, z.reads, d.reads, ratioText(d.reads, z.reads).c_str(),
        count(frames, kFast).misreads, d.misreads, count(frames, kThorough).misreads, median(dr),
        maximum(dr), median(tr), maximum(tr), over(dr, kDefaultGoal), over(tr, kThoroughGoal));
  };
  row("with symbols", withSymbols);
  row("without a symbol", without);
  row("all", classes.all);
  std::string behind;
  for (const std::string& name : classes.names) {
    const Count z = count(classes.frames.at(name), kZbar);
    const Count d = count(classes.frames.at(name), kDefault);
    if (d.reads < z.reads) {
      behind += (behind.empty() ? "" : ", ") + name + " (" + std::to_string(d.reads) + " of " +
                std::to_string(z.reads) + ")";
    }
  }
  std::printf("\nClasses where the default effort reads fewer than ZBar: %s.\n",
              behind.empty() ? "none" : behind.c_str());
}

// zbarimg on every file (in parallel: its times are not compared), and how far
// it agrees with the library in this process at its own defaults.
std::string runZbarimgAndCompare(const std::string& dir, std::vector<Frame>& corpus) {
  std::vector<std::vector<DecodedSymbol>> outputs(corpus.size());
  std::vector<char> ran(corpus.size(), 0);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < corpus.size();)
      ran[i] = runZbarimg(dir + "/" + corpus[i].label.file, outputs[i]);
  };
  std::vector<std::thread> threads(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();

  int agree = 0, compared = 0;
  std::vector<std::string> differences;
  auto key = [](const std::vector<DecodedSymbol>& symbols) {
    std::multiset<std::string> set;
    for (const DecodedSymbol& s : symbols) set.insert(s.type + ":" + s.text);
    return set;
  };
  for (size_t i = 0; i < corpus.size(); ++i) {
    Frame& f = corpus[i];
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

PlotSeries readRates(const std::map<float, std::vector<const Frame*>>& levels, Reader reader,
                     const char* name, uint8_t r, uint8_t g, uint8_t b, bool dashed) {
  PlotSeries s{name, r, g, b, dashed, true, {}, {}};
  for (const auto& [level, frames] : levels) {
    const Count c = count(frames, reader);
    s.x.push_back(level);
    s.y.push_back(c.symbols ? 100.0f * c.reads / c.symbols : 0);
  }
  return s;
}

PlotPanel ratePanel(const Classes& classes, const char* group, const char* title,
                    const char* xLabel) {
  std::map<float, std::vector<const Frame*>> levels;
  if (classes.frames.count(group)) {
    for (const Frame* f : classes.frames.at(group)) levels[f->label.level].push_back(f);
  }
  PlotPanel p;
  p.title = title;
  p.xLabel = xLabel;
  p.yLabel = "symbols read, %";
  p.xMax = levels.empty() ? 1 : levels.rbegin()->first;
  p.yMax = 100;
  p.series = {readRates(levels, kDefault, "kelbar-scan", 210, 40, 40, false),
              readRates(levels, kThorough, "kelbar-scan --thorough", 240, 150, 30, false),
              readRates(levels, kZbar, "ZBar", 40, 90, 210, true)};
  return p;
}

// Each effort's per-frame time ratios, sorted, against the share of frames.
PlotPanel timePanel(const Classes& classes) {
  PlotPanel p;
  p.title = "Time against ZBar's";
  p.xLabel = "share of frames, %";
  p.yLabel = "ours / ZBar's, per frame (above 1 drawn at 1)";
  p.xMax = 100;
  p.yMax = 1;
  p.xTicks = {0, 25, 50, 75, 100};
  p.legendAtTop = true;
  auto curve = [&](Reader reader, const char* name, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<double> v = ratios(classes.all, reader);
    std::sort(v.begin(), v.end());
    PlotSeries s{name, r, g, b, false, false, {}, {}};
    for (size_t i = 0; i < v.size(); ++i) {
      s.x.push_back(100.0f * (i + 0.5f) / v.size());
      s.y.push_back(static_cast<float>(v[i]));
    }
    return s;
  };
  auto goal = [](float y, const char* name, uint8_t r, uint8_t g, uint8_t b) {
    return PlotSeries{name, r, g, b, true, false, {0, 100}, {y, y}};
  };
  p.series = {curve(kFast, "--fast", 120, 120, 120), curve(kDefault, "default", 210, 40, 40),
              curve(kThorough, "--thorough", 240, 150, 30),
              goal(kDefaultGoal, "goal, default", 210, 40, 40),
              goal(kThoroughGoal, "goal, --thorough", 240, 150, 30)};
  return p;
}

BarChart classChart(const Classes& classes) {
  BarChart chart;
  chart.title = "Symbols read by class";
  chart.xLabel = "symbols read, %";
  chart.series = {{"ZBar", 40, 90, 210, {}},
                  {"kelbar-scan", 210, 40, 40, {}},
                  {"kelbar-scan --thorough", 240, 150, 30, {}}};
  const Reader readers[3] = {kZbar, kDefault, kThorough};
  for (const std::string& name : classes.names) {
    const std::vector<const Frame*>& frames = classes.frames.at(name);
    if (isEmptyClass(frames)) continue;
    chart.categories.push_back(name);
    for (int k = 0; k < 3; ++k) {
      const Count c = count(frames, readers[k]);
      chart.series[static_cast<size_t>(k)].values.push_back(100.0f * c.reads / c.symbols);
    }
  }
  return chart;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, plotFile;
  int repeat = 3;
  bool zbarimg = false, safeguards = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--plot" && i + 1 < argc) {
      plotFile = argv[++i];
    } else if (arg == "--zbarimg") {
      zbarimg = true;
    } else if (arg == "--no-safeguards") {
      safeguards = false;
    } else if (!arg.empty() && arg[0] != '-') {
      dir = arg;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png] [--zbarimg] "
                 "[--no-safeguards]\n";
    return 2;
  }
  std::vector<FrameLabel> labels;
  std::string error;
  if (!loadLabels(dir + "/labels.tsv", labels, error) || labels.empty()) {
    std::cerr << "kelbar-yardstick: " << (error.empty() ? "no labels" : error) << "\n";
    return 2;
  }
  // Every frame is decoded from its file once, before anything is timed.
  std::vector<Frame> corpus(labels.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    corpus[i].label = labels[i];
    if (!loadGreyImage(dir + "/" + labels[i].file, corpus[i].image, error)) {
      std::cerr << "kelbar-yardstick: " << labels[i].file << ": " << error << "\n";
      return 2;
    }
  }

  ScanOptions options[kReaders];
  kelbar::scan::setFastEffort(options[kFast]);
  kelbar::scan::setThoroughEffort(options[kThorough]);
  Scanner fast(options[kFast]), normal(options[kDefault]), thorough(options[kThorough]);
  Scanner* scanners[kReaders] = {nullptr, &fast, &normal, &thorough, nullptr};
  ZbarReader zbar;
  for (Frame& f : corpus) {
    // Each reader's time for a frame is its fastest of `repeat` runs, interleaved.
    for (int r = 0; r < repeat; ++r) {
      for (int reader = kZbar; reader <= kThorough; ++reader) {
        Run& run = f.runs[reader];
        if (reader == kZbar) zbar.configureFor(f.label);
        const Clock::time_point start = Clock::now();
        if (reader == kZbar) {
          const std::vector<DecodedSymbol> symbols = zbar.read(f.image);
          const double ms = elapsedMs(start);
          run.verdict = judgeDecoded(f.label, symbols);
          run.ms = run.done ? std::min(run.ms, ms) : ms;
        } else {
          const FrameScan scan = scanners[reader]->scan(frameView(f.image));
          const double ms = elapsedMs(start);
          run.verdict = judgeScan(f.label, scan);
          run.ms = run.done ? std::min(run.ms, ms) : ms;
        }
        run.done = true;
      }
    }
  }
  const std::string zbarimgReport = zbarimg ? runZbarimgAndCompare(dir, corpus) : "";
  const Classes classes(corpus);

  std::printf(
      "Measured on %s (%u hardware threads), %zu frames; each reader's time for a frame is its "
      "best of %d interleaved runs.\n\n",
      cpuModel().c_str(), std::thread::hardware_concurrency(), corpus.size(), repeat);
  std::printf("### Summary\n\n");
  printSummary(classes);
  std::printf(
      "\n### Reads by class\n\nSymbols read (misreads: reported symbols the frame does not "
      "hold). ZBar has only its UPC/EAN decoders on for frames of 1D symbols, only its QR "
      "decoder for QR frames, and all five for frames with both kinds or none; zbarimg has "
      "every decoder at its defaults.\n\n");
  printReadTable(classes, zbarimg);
  std::printf(
      "\n### Time by class\n\nZBar's and our median milliseconds per frame at default effort; "
      "each frame's time over ZBar's on the same frame, the median and the maximum over the "
      "class, and how many frames exceed the goal.\n\n");
  printTimeTable(classes);
  std::printf(
      "\n### Reads by strength\n\nThe blur class as Gaussian sigma in modules, the noise class "
      "as sigma in grey levels.\n\n");
  printLevelTable(classes);
  if (safeguards) {
    std::printf(
        "\n### Safeguards\n\nWhat each costs in reads and saves in misreads (default "
        "effort):\n\n");
    printSafeguardTable(corpus);
  }
  if (zbarimg) std::printf("\n### zbarimg and libzbar\n\n%s", zbarimgReport.c_str());

  if (!plotFile.empty()) {
    const RgbImage top = drawPanels(
        {ratePanel(classes, "blur", "Reads against blur", "Gaussian blur sigma, modules"),
         ratePanel(classes, "noise", "Reads against noise", "noise sigma, grey levels"),
         timePanel(classes)},
        560, 400);
    const RgbImage plot = stackImages({top, drawBarChart(classChart(classes), top.width)});
    if (!writeRgbPng(plotFile, plot)) {
      std::cerr << "kelbar-yardstick: cannot write " << plotFile << "\n";
      return 2;
    }
    std::cerr << "kelbar-yardstick: plot written to " << plotFile << "\n";
  }
  return 0;
}
