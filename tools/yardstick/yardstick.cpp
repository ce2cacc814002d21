// kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png] [--zbarimg] [--no-safeguards]
//                  [--frames FILE.tsv]:
// runs the labelled corpus through kelbar-scan's scanner at its three efforts and
// through ZBar, in this process on the same grey buffers, and prints Markdown
// tables: by class the reads and misreads of each; each frame's time against
// ZBar's on the same frame (median and maximum by class, and how many frames miss
// the goals of 0.1 at default effort and 0.5 at --thorough); the reads by blur and
// noise strength; what each misread safeguard costs and saves; and a short summary.
// --zbarimg also runs zbarimg on every file and compares it with the library in
// this process. --frames writes each frame's times, a line per frame.
//
// kelbar-yardstick --photos DIR [--repeat N] [--frames FILE.tsv]: a folder of photos laid out as
// tools/yardstick/photo_set.h says, scored as photo_scoring.h says (1D reads and
// misreads, QR symbols located and bad triples), beside zbarimg, ZBar in this
// process and, where it is built in, OpenCV's QR detector; with each effort's
// time against ZBar's. A report, not a test: it asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "scan/scanner.h"
#include "tools/corpus/labels.h"
#include "tools/picture/frame_view.h"
#include "tools/picture/grey_image.h"
#include "tools/yardstick/corpus_runs.h"
#include "tools/yardstick/frame_times.h"
#include "tools/yardstick/photo_runs.h"
#include "tools/yardstick/photo_set.h"
#include "tools/yardstick/photo_tables.h"
#include "tools/yardstick/plots.h"
#include "tools/yardstick/tables.h"
#include "tools/yardstick/zbar_reader.h"
#include "tools/yardstick/zbarimg_check.h"

namespace {

// How many of the slowest frames the tables name.
constexpr int kSlowestListed = 12;

using namespace kelbar::tools;
using kelbar::scan::FrameScan;
using kelbar::scan::Scanner;
using kelbar::scan::ScanOptions;
using Clock = std::chrono::steady_clock;

double elapsedMs(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown processor";
}

// The photos of a folder laid out as photo_set.h describes, through every reader.
int measurePhotos(const std::string& dir, int repeat, const std::string& framesFile) {
  std::vector<Photo> photos;
  std::vector<PhotoRuns> runs;
  std::string error;
  if (!loadPhotoSet(dir, photos, error) || !runPhotos(dir, photos, repeat, runs, error)) {
    std::cerr << "kelbar-yardstick: " << error << "\n";
    return 2;
  }
  const std::vector<FrameTime> times = frameTimes(runs);
  if (!framesFile.empty() && !writeFrameTimes(framesFile, times)) {
    std::cerr << "kelbar-yardstick: cannot write " << framesFile << "\n";
    return 2;
  }
  std::printf(
      "Measured on %s (%u hardware threads), %zu photos; each reader's time for a photo is its "
      "best of %d interleaved runs%s.\n",
      cpuModel().c_str(), std::thread::hardware_concurrency(), runs.size(), repeat,
      haveOpenCv() ? "" : "; OpenCV's QR detector is not built in");
  printPhotoTables(runs);
  std::printf(
      "\n### Slowest photos\n\nEach photo's time over ZBar's on the same grey frame, and the "
      "photos where it is largest.\n\n");
  printSlowestFrames(times, kSlowestListed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, plotFile, photos, framesFile;
  int repeat = 3;
  bool zbarimg = false, safeguards = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--photos" && i + 1 < argc) {
      photos = argv[++i];
    } else if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--plot" && i + 1 < argc) {
      plotFile = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      framesFile = argv[++i];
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
  if (!photos.empty() && dir.empty()) return measurePhotos(photos, repeat, framesFile);
  if (dir.empty() || !photos.empty()) {
    std::cerr << "usage: kelbar-yardstick CORPUS [--repeat N] [--plot FILE.png] [--zbarimg] "
                 "[--no-safeguards] [--frames FILE.tsv]\n"
                 "       kelbar-yardstick --photos DIR [--repeat N] [--frames FILE.tsv]\n";
    return 2;
  }
  std::vector<FrameLabel> labels;
  std::string error;
  if (!loadLabels(dir + "/labels.tsv", labels, error) || labels.empty()) {
    std::cerr << "kelbar-yardstick: " << (error.empty() ? "no labels" : error) << "\n";
    return 2;
  }
  // Every frame is decoded from its file once, before anything is timed.
  std::vector<CorpusFrame> corpus(labels.size());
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
  for (CorpusFrame& f : corpus) {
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
  const std::vector<FrameTime> times = frameTimes(corpus);
  if (!framesFile.empty() && !writeFrameTimes(framesFile, times)) {
    std::cerr << "kelbar-yardstick: cannot write " << framesFile << "\n";
    return 2;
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
      "\n### Slowest frames\n\nEach frame's time over ZBar's on the same frame, over the "
      "whole corpus, and the frames where it is largest.\n\n");
  printSlowestFrames(times, kSlowestListed);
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
    const RgbImage plot = drawYardstickPlot(classes);
    if (!writeRgbPng(plotFile, plot)) {
      std::cerr << "kelbar-yardstick: cannot write " << plotFile << "\n";
      return 2;
    }
    std::cerr << "kelbar-yardstick: plot written to " << plotFile << "\n";
  }
  return 0;
}
