// kelbar-corpus [--test] MASTERS OUTDIR: composes the labelled frames of the
// corpus from the symbol masters that scripts/make-corpus.sh made with zint and
// qrencode, and writes OUTDIR/labels.tsv. Deterministic: the same masters give
// the same frames. --test makes the subset that ctest scans: the first frames of
// every class.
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
#include "tools/corpus/clutter.h"
#include "tools/corpus/corpus_plan.h"
#include "tools/corpus/labels.h"
#include "tools/corpus/light_and_motion.h"
#include "tools/corpus/scene.h"
#include "tools/picture/grey_image.h"

namespace {

using namespace kelbar::tools;

// Each hex digit becomes four modules, highest bit first: "5" gives 0, 1, 0, 1 and "C" gives 1, 1,
// 0, 0. The row's length is therefore a multiple of four, and an empty string gives an empty row.
std::vector<uint8_t> hexModules(const std::string& hex) {
  std::vector<uint8_t> row;
  for (char c : hex) {
    const int nibble = std::stoi(std::string(1, c), nullptr, 16);
    for (int bit = 3; bit >= 0; --bit) row.push_back(static_cast<uint8_t>((nibble >> bit) & 1));
  }
  return row;
}

// Lines of masters.txt:
//   1d core|extra FORMAT DATA HEX       a 1D symbol's modules as zint dumped them
//   qr core|extra TEXT ROW ROW ...      a QR symbol, one string of 0 and 1 per module row
//   decoy FORMAT HEX_A HEX_B FIRST      symbol A with the 7 modules of one digit, from
//                                       module FIRST on, taken from symbol B
bool loadMasters(const std::string& path, MasterSet& set, std::string& error) {
  // Parses one master per line and stops at the first malformed one with its file and line number
  // in error. On failure set keeps whatever was read before, so the caller must not go on with it.
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  // Skipped lines are counted too, so the number in an error message is the line an editor shows.
  for (int32_t number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    std::string kind, pool;
    SymbolMaster m;
    fields >> kind;
    bool ok = true;
    if (kind == "1d") {
      std::string hex;
      // The extraction is true only if all four fields were there. A missing one leaves hex empty,
      // and the check after the branches rejects the line.
      ok = static_cast<bool>(fields >> pool >> m.format >> m.data >> hex);
      m.modules.push_back(hexModules(hex));
    } else if (kind == "qr") {
      m.linear = false;
      m.format = "qr";
      // The text is read as one token, so a QR master's text cannot contain white space; whatever
      // follows a blank is taken as a module row.
      ok = static_cast<bool>(fields >> pool >> m.data);
      for (std::string bits; fields >> bits;) {
        std::vector<uint8_t> row;
        for (char c : bits) row.push_back(c == '1');
        m.modules.push_back(row);
      }
      // A QR symbol is square: the number of rows must equal the length of the first row, such as
      // 21 strings of 21 characters.
      ok = ok && !m.modules.empty() && m.modules.size() == m.modules.front().size();
    } else if (kind == "decoy") {
      std::string a, b;
      size_t first = 0;
      ok = static_cast<bool>(fields >> m.data >> a >> b >> first);
      m.format = "decoy";
      std::vector<uint8_t> row = hexModules(a);
      const std::vector<uint8_t> other = hexModules(b);
      // Both symbols must have the same length, or module FIRST would not be the same place in
      // each. With rows of 96 modules, FIRST may be at most 89.
      ok = ok && row.size() == other.size() && first + 7 <= row.size();
      if (ok) std::copy(other.begin() + first, other.begin() + first + 7, row.begin() + first);
      m.modules.push_back(row);
    } else {
      // Blank lines and lines with an unknown first word are passed over, not reported.
      continue;
    }
    // The test of ok must come first: a QR line without rows leaves modules empty, and front() may
    // not be called on it.
    if (!ok || m.modules.front().empty()) {
      error = path + ":" + std::to_string(number) + ": malformed master";
      return false;
    }
    // Decoys have no core or extra pool, so they go to their own list before the pool is looked
    // at.
    if (kind == "decoy") {
      set.decoys.push_back(m);
    } else {
      std::vector<SymbolMaster>& kindSet = m.linear ? set.linear : set.qr;
      size_t& core = m.linear ? set.coreLinear : set.coreQr;
      if (pool == "core") {
        // The core count equals the list's size only while every earlier master of that kind was
        // core. After core, core, extra it is 2 against 3, and another core line is refused. This
        // lets planFirstCorpus take the first coreLinear and coreQr entries. 1D and QR lines are
        // counted apart and may be mixed.
        if (core != kindSet.size()) {
          error = path + ":" + std::to_string(number) + ": core masters come first";
          return false;
        }
        ++core;
      }
      kindSet.push_back(m);
    }
  }
  // Planner picks masters by index modulo the list's size, which must not be zero. Decoys may be
  // absent, since their class asks hasDecoys first.
  if (set.linear.empty() || set.qr.empty()) {
    error = path + ": needs 1D and QR masters";
    return false;
  }
  if (set.coreLinear == 0 || set.coreQr == 0) {
    error = path + ": needs core 1D and QR masters";
    return false;
  }
  return true;
}

// Turns a drawn symbol into the answer a reader should give. The masters carry 1D data without the
// check digit, so it is appended here; QR text is taken as it is.
SymbolLabel labelSymbol(const SymbolMaster& m, const DrawnSymbol& drawn) {
  SymbolLabel s;
  s.modulePixels = drawn.modulePixels;
  std::copy(&drawn.outline[0][0], &drawn.outline[0][0] + 8, &s.outline[0][0]);
  if (!m.linear) {
    s.qr = true;
    s.text = m.data;
    std::copy(&drawn.centres[0][0], &drawn.centres[0][0] + 6, &s.centres[0][0]);
    return s;
  }
  if (m.format == "ean13") {
    s.format = kelbar::kFormatEan13;
    s.text = m.data + eanCheckDigit(m.data);
  } else if (m.format == "upca") {
    s.format = kelbar::kFormatUpcA;
    s.text = m.data + eanCheckDigit(m.data);
  } else if (m.format == "ean8") {
    s.format = kelbar::kFormatEan8;
    s.text = m.data + eanCheckDigit(m.data);
  } else {
    // Every remaining 1D format is labelled UPC-E, so masters of a further format need a branch of
    // their own above this one. The check digit of UPC-E is that of the UPC-A number it shortens,
    // hence the different function.
    s.format = kelbar::kFormatUpcE;
    s.text = m.data + upcECheckDigit(m.data);
  }
  return s;
}

// Binary mode keeps the pixel bytes from being altered as line ends. A file that would not open
// leaves the stream failed, so the one test at the end covers opening and writing.
bool writePgm(const std::string& path, const GreyImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(out);
}

// Draws and writes one frame; returns its label lines, or "" on failure.
std::string makeFrame(const std::string& dir, const FramePlan& plan) {
  // A copy, because the plan is const and shared with main. It goes on from the state the planning
  // left; clutter draws from it before noise does, and swapping them would change the frames.
  std::mt19937 random = plan.random;
  GreyImage frame;
  if (plan.clutter)
    frame = renderClutter(plan.width, plan.height, plan.clutterKind, plan.clutterLevel, random);
  const std::vector<DrawnSymbol> drawn =
      renderScene(frame, plan.width, plan.height, plan.symbols, plan.light);
  // The first symbol's module size is the unit for relative blur and motion: blurModules 0.5 at 4
  // pixels per module adds 2 pixels of blur. Without a symbol it is 0 and those parts vanish.
  const float module = drawn.empty() ? 0 : drawn.front().modulePixels;
  if (!drawn.empty()) {
    castShadow(frame, drawn.front(), plan.shadow);
    addGlare(frame, drawn.front(), plan.glare);
  }
  // Noise comes last, so that it is neither darkened by the exposure nor smoothed by the blurs.
  expose(frame, plan.exposure);
  gaussianBlur(frame, plan.blurPixels + plan.blurModules * module);
  motionBlur(frame, plan.motionModules * module, plan.motionDegrees, plan.motionSkew);
  if (plan.noise > 0) addNoise(frame, plan.noise, random);

  FrameLabel label;
  for (size_t k = 0; k < drawn.size(); ++k) {
    // drawn[k] belongs to plan.symbols[k], so both lists must keep the same order and length.
    if (plan.symbols[k].master->format != "decoy")
      label.symbols.push_back(labelSymbol(*plan.symbols[k].master, drawn[k]));
  }
  // PNG for the clean class, JPEG where compression is the trouble, PGM otherwise
  // (quick to write and read).
  const bool png = plan.group == "clean";
  const char* extension = plan.jpegQuality > 0 ? "jpg" : png ? "png" : "pgm";
  char name[96];
  // Group and index make the name, as in clean-007.png. Each pair must occur once in the corpus,
  // or two threads would write the same file.
  std::snprintf(name, sizeof name, "%s-%03d.%s", plan.group.c_str(), plan.index, extension);
  const std::string path = dir + "/" + name;
  const bool ok = plan.jpegQuality > 0 ? writeGreyJpeg(path, frame, plan.jpegQuality)
                  : png                ? writeGreyPng(path, frame)
                                       : writePgm(path, frame);
  // main takes an empty string as a failed frame, so a frame without symbols must get a label line
  // as well.
  if (!ok) return "";
  label.file = name;
  label.group = plan.group;
  label.level = plan.level;
  label.width = frame.width;
  label.height = frame.height;
  return labelLines(label);
}

}  // namespace

int main(int argc, char** argv) {
  // The last two arguments are always MASTERS and OUTDIR, which is why they are counted from the
  // end below. Wrong usage exits with 2, any later failure with 1.
  const bool test = argc == 4 && std::string(argv[1]) == "--test";
  if (argc != 3 && !test) {
    std::cerr << "usage: kelbar-corpus [--test] MASTERS OUTDIR\n";
    return 2;
  }
  MasterSet masters;
  std::string error;
  if (!loadMasters(argv[argc - 2], masters, error)) {
    std::cerr << "kelbar-corpus: " << error << "\n";
    return 1;
  }
  const std::string dir = argv[argc - 1];
  const std::vector<FramePlan> plans = planCorpus(masters, test);
  // Sized before the threads start: each one writes only the elements whose index it took, so no
  // lock is needed.
  std::vector<std::string> lines(plans.size());
  // Frames are independent and seeded by class and index, so threads change nothing.
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands out each index once. A thread ends when it draws an index past
    // the last plan.
    for (size_t i; (i = next++) < plans.size();) lines[i] = makeFrame(dir, plans[i]);
  };
  // hardware_concurrency may return 0 when it is unknown. The bounds turn 0 into 1 thread, keep 4
  // at 4 and cut 16 to 6.
  std::vector<std::thread> threads(std::max(1u, std::min(6u, std::thread::hardware_concurrency())));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();

  // Written after all threads have joined and in plan order, so the order in which frames were
  // finished does not show. If a frame failed, the file stays behind with the labels before it.
  std::ofstream labels(dir + "/labels.tsv");
  labels << labelHeader() << "\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      std::cerr << "kelbar-corpus: cannot write frame " << plans[i].group << " " << plans[i].index
                << " into " << dir << "\n";
      return 1;
    }
    labels << lines[i];
  }
  std::cout << "kelbar-corpus: " << plans.size() << " frames in " << dir << "\n";
  return labels ? 0 : 1;
}
