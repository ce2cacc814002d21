// kelbar-corpus MASTERS OUTDIR: composes the labelled frames of the corpus from
// the symbol masters that scripts/make-corpus.sh made with zint and qrencode,
// and writes OUTDIR/labels.tsv. Deterministic: the same masters give the same frames.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "oned/upc_ean_reader.h"
#include "tools/corpus/check_digit.h"
#include "tools/corpus/labels.h"
#include "tools/corpus/scene.h"
#include "tools/scan/grey_image.h"

namespace {

using namespace kelbar::tools;

bool loadMasters(const std::string& path, std::vector<SymbolMaster>& masters) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    SymbolMaster m;
    fields >> kind;
    if (kind == "1d") {
      std::string hex;
      fields >> m.format >> m.data >> hex;
      std::vector<uint8_t> row;
      for (char c : hex) {
        const int nibble = std::stoi(std::string(1, c), nullptr, 16);
        for (int bit = 3; bit >= 0; --bit) row.push_back(static_cast<uint8_t>((nibble >> bit) & 1));
      }
      m.modules.push_back(row);
    } else if (kind == "qr") {
      m.linear = false;
      m.format = "qr";
      fields >> m.data;
      std::string bits;
      while (fields >> bits) {
        std::vector<uint8_t> row;
        for (char c : bits) row.push_back(c == '1');
        m.modules.push_back(row);
      }
      if (m.modules.size() != m.modules.front().size()) return false;
    } else {
      continue;
    }
    if (m.modules.empty() || m.modules.front().empty()) return false;
    masters.push_back(m);
  }
  return !masters.empty();
}

void labelSymbol(const SymbolMaster& m, Label& label) {
  if (!m.linear) {
    label.kind = SymbolKind::kQr;
    label.text = m.data;
    label.qrDimension = m.columns();
    return;
  }
  label.kind = SymbolKind::kLinear;
  if (m.format == "ean13") {
    label.format = kelbar::kFormatEan13;
    label.text = m.data + eanCheckDigit(m.data);
  } else if (m.format == "upca") {
    label.format = kelbar::kFormatUpcA;
    label.text = m.data + eanCheckDigit(m.data);
  } else if (m.format == "ean8") {
    label.format = kelbar::kFormatEan8;
    label.text = m.data + eanCheckDigit(m.data);
  } else {
    label.format = kelbar::kFormatUpcE;
    label.text = m.data + upcECheckDigit(m.data);
  }
}

bool writePgm(const std::string& path, const GreyImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(out);
}

// One degradation class and the strength of one frame of it.
struct Degradation {
  std::string group;
  float level = 0;
  float blurModules = 0;
  float noise = 0;
  int32_t jpegQuality = 0;
  float gradient = 0;
  bool lowContrast = false;
  float turn = 0;
  bool mirrored = false;
  float perspective = 0;
};

// One frame to draw: a symbol with a degradation, or a frame with no symbol.
struct FrameJob {
  const SymbolMaster* master = nullptr;
  Degradation degradation;
  int32_t variant = 0;  // picks size and scale
  int32_t emptyKind = 0;
  bool large = false;
};

GreyImage drawSymbolFrame(const FrameJob& job, int32_t index, Label& label) {
  const SymbolMaster& master = *job.master;
  const Degradation& d = job.degradation;
  std::mt19937 random(static_cast<uint32_t>(1000003u * (index + 1)));
  std::uniform_real_distribution<float> unit(-1, 1);
  const bool large = job.variant % 2 == 1;
  Camera camera;
  camera.width = large ? 1280 : 640;
  camera.height = large ? 720 : 480;
  static constexpr float kLinearScales[2][4] = {{2, 2.5f, 3, 3.5f}, {3, 4, 5, 6}};
  static constexpr float kQrScales[2][3] = {{3, 4, 5}, {4, 6, 8}};
  camera.modulePixels = master.linear ? kLinearScales[large][(job.variant / 2) % 4]
                                      : kQrScales[large][(job.variant / 2) % 3];
  camera.turnDegrees = d.turn;
  camera.mirrored = d.mirrored;
  camera.perspective = d.perspective;
  camera.shiftX = unit(random);
  camera.shiftY = unit(random);
  Lighting light;
  if (d.lowContrast) {
    // Ink and paper 20 grey levels apart, the table between them.
    light.paper = 150;
    light.ink = 130;
    light.table = 138;
  } else {
    light.paper = 200 + static_cast<int32_t>(12 * unit(random));
    light.ink = 38 + static_cast<int32_t>(12 * unit(random));
    light.table = 110 + static_cast<int32_t>(20 * unit(random));
  }
  light.gradient = d.gradient;
  light.gradientAngle = 3.14159265f * unit(random);

  labelSymbol(master, label);
  GreyImage frame = renderScene(master, camera, light, label.centres, &label.modulePixels);
  gaussianBlur(frame, d.blurModules * label.modulePixels);
  if (d.noise > 0) addNoise(frame, d.noise, random);
  return frame;
}

// Draws and writes frame `index`; returns its label line, or "" on failure.
std::string makeFrame(const std::string& dir, const FrameJob& job, int32_t index) {
  Label label;
  const Degradation& d = job.degradation;
  GreyImage frame;
  if (job.master != nullptr) {
    frame = drawSymbolFrame(job, index, label);
  } else {
    std::mt19937 random(static_cast<uint32_t>(7919u * (index + 1)));
    frame =
        renderEmpty(job.large ? 1280 : 640, job.large ? 720 : 480, job.emptyKind, d.level, random);
  }
  char name[64];
  const char* extension = d.jpegQuality > 0 ? "jpg" : d.group == "clean" ? "png" : "pgm";
  std::snprintf(name, sizeof name, "%s-%03d.%s", d.group.c_str(), index, extension);
  const std::string path = dir + "/" + name;
  const bool ok = d.jpegQuality > 0    ? writeGreyJpeg(path, frame, d.jpegQuality)
                  : d.group == "clean" ? writeGreyPng(path, frame)
                                       : writePgm(path, frame);
  if (!ok) return "";
  label.file = name;
  label.group = d.group;
  label.level = d.level;
  label.width = frame.width;
  label.height = frame.height;
  return labelLine(label);
}

std::vector<FrameJob> planCorpus(const std::vector<SymbolMaster>& masters) {
  std::vector<const SymbolMaster*> linear, qr;
  for (const SymbolMaster& m : masters) (m.linear ? linear : qr).push_back(&m);
  std::vector<FrameJob> jobs;
  int32_t variant = 0;
  auto addSymbols = [&](const Degradation& d, const std::vector<const SymbolMaster*>& symbols) {
    for (const SymbolMaster* m : symbols) jobs.push_back({m, d, variant++});
  };

  // Classes with one kind of trouble each; every symbol appears in two frames of each.
  std::vector<Degradation> classes;
  auto add = [&](Degradation d) { classes.push_back(d); };
  add({"clean"});
  add({"clean"});
  for (float turn : {90.0f, 270.0f}) {
    Degradation d{"quarter-turn"};
    d.turn = d.level = turn;
    add(d);
  }
  for (int32_t i = 0; i < 2; ++i) {
    Degradation d{"mirrored"};
    d.mirrored = true;
    add(d);
  }
  for (float angle : {-7.0f, 4.0f}) {
    Degradation d{"rotated"};
    d.turn = d.level = angle;
    add(d);
  }
  for (float p : {0.12f, 0.2f}) {
    Degradation d{"perspective"};
    d.perspective = d.level = p;
    add(d);
  }
  for (float g : {0.5f, 0.7f}) {
    Degradation d{"gradient"};
    d.gradient = d.level = g;
    add(d);
  }
  for (int32_t q : {15, 30}) {
    Degradation d{"jpeg"};
    d.jpegQuality = q;
    d.level = static_cast<float>(q);
    add(d);
  }
  for (int32_t i = 0; i < 2; ++i) {
    Degradation d{"low-contrast"};
    d.lowContrast = true;
    d.level = 20;
    add(d);
  }
  for (const Degradation& d : classes) {
    addSymbols(d, linear);
    addSymbols(d, qr);
  }

  // Blur and noise in steps, for the decode-rate curves; QR versions alternate.
  auto alternate = [&](size_t step) {
    std::vector<const SymbolMaster*> half;
    for (size_t k = step % 2; k < qr.size(); k += 2) half.push_back(qr[k]);
    return half;
  };
  size_t step = 0;
  for (float blur : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}) {
    Degradation d{"blur"};
    d.blurModules = d.level = blur;
    addSymbols(d, linear);
    addSymbols(d, alternate(step++));
  }
  for (float noise : {8.0f, 16.0f, 24.0f, 32.0f, 48.0f}) {
    Degradation d{"noise"};
    d.noise = d.level = noise;
    addSymbols(d, linear);
    addSymbols(d, alternate(step++));
  }

  // No symbol at all: noise, smooth blobs and printed text, each at three strengths.
  static const char* kKinds[3] = {"noise", "blobs", "text"};
  const float levels[3][3] = {{20, 40, 60}, {2, 4, 8}, {8, 12, 16}};
  for (int32_t kind = 0; kind < 3; ++kind) {
    for (float level : levels[kind]) {
      for (int32_t copy = 0; copy < 4; ++copy) {
        FrameJob job;
        job.degradation.group = std::string("empty-") + kKinds[kind];
        job.degradation.level = level;
        job.emptyKind = kind;
        job.large = copy % 2 == 1;
        jobs.push_back(job);
      }
    }
  }
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelbar-corpus MASTERS OUTDIR\n";
    return 2;
  }
  std::vector<SymbolMaster> masters;
  if (!loadMasters(argv[1], masters)) {
    std::cerr << "kelbar-corpus: no usable masters in " << argv[1] << "\n";
    return 1;
  }
  const std::string dir = argv[2];
  const std::vector<FrameJob> jobs = planCorpus(masters);
  std::vector<std::string> lines(jobs.size());
  // Frames are independent and seeded by their index, so threads change nothing.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();)
      lines[i] = makeFrame(dir, jobs[i], static_cast<int32_t>(i));
  };
  std::vector<std::thread> threads(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();

  std::ofstream labels(dir + "/labels.tsv");
  labels << labelHeader() << "\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      std::cerr << "kelbar-corpus: cannot write frame " << i << " into " << dir << "\n";
      return 1;
    }
    labels << lines[i] << "\n";
  }
  std::cout << "kelbar-corpus: " << jobs.size() << " frames in " << dir << "\n";
  return labels ? 0 : 1;
}
