/*
 * Prints the corpus results as Markdown tables on standard output. The summary, read, time and
 * level tables work from runs already stored with the frames, and hand a list of frame pointers to
 * count or ratios for each row. printSafeguardTable instead scans the corpus again through
 * runVariant, once for each set of options. Header, rule and row formats are separate strings, so
 * a new column has to be added to each of them.
 */
#include "tools/yardstick/tables.h"

#include <cstdio>
#include <map>
#include <string>

#include "scan/scanner.h"
#include "tools/picture/frame_view.h"

namespace kelbar::tools {
namespace {

using scan::Scanner;
using scan::ScanOptions;

// Misreads stand in brackets: 3 reads and 1 misread give "3 (1)". Without symbols there is nothing
// to read, but a misread is still possible, so only the first number becomes a dash.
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
  // Keeps a zero divisor out of the division: 0 against 0 is a dash, 5 against 0 is infinity, and
  // 9 against 12 goes on to print 0.75.
  if (theirs == 0) return ours == 0 ? "–" : "∞";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ours) / theirs);
  return text;
}

// Our scanner alone over the corpus with the given options: reads and misreads by class.
std::map<std::string, Count> runVariant(const std::vector<CorpusFrame>& corpus,
                                        const ScanOptions& options) {
  // One scanner serves all frames of a variant, and a new one is made for the next, as the options
  // are given at construction.
  Scanner scanner(options);
  std::map<std::string, Count> counts;
  for (const CorpusFrame& f : corpus) {
    const FrameVerdict v = judgeScan(f.label, scanner.scan(frameView(f.image)));
    // Each frame is counted twice, under its own class and under "all", so the total needs no
    // second pass. Only reads and misreads are filled in.
    for (const std::string& key : {f.label.group, std::string("all")}) {
      counts[key].reads += v.count(Outcome::kRead);
      counts[key].misreads += static_cast<int>(v.misreads.size());
    }
  }
  return counts;
}

}  // namespace

void printReadTable(const Classes& classes, bool zbarimg) {
  std::printf(
      "| class | frames | symbols | ZBar | %s--fast | default | --thorough | default / ZBar |\n",
      zbarimg ? "zbarimg | " : "");
  // The zbarimg flag adds one cell here, in the header and in each row, making nine columns
  // instead of eight; the three must agree.
  std::printf("|---|---|---|---|%s---|---|---|---|\n", zbarimg ? "---|" : "");
  auto row = [&](const std::string& name, const std::vector<const CorpusFrame*>& frames) {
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
  auto row = [&](const std::string& name, const std::vector<const CorpusFrame*>& frames) {
    std::vector<double> zbarMs, ourMs;
    for (const CorpusFrame* f : frames) {
      zbarMs.push_back(f->runs[kZbar].ms);
      ourMs.push_back(f->runs[kDefault].ms);
    }
    // The medians of these ratios are not the quotient of the two millisecond medians. With ZBar
    // at 10, 20 and 30 ms and ours at 5, 2 and 9, the ratios are 0.5, 0.1 and 0.3 with median 0.3,
    // while the medians 5 and 20 would give 0.25.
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

void printLevelTable(const Classes& classes) {
  std::printf("| degradation | frames | ZBar | default | --thorough |\n|---|---|---|---|---|\n");
  for (const char* group : {"blur", "noise"}) {
    // A corpus without this class simply gets no rows for it; at() below would throw.
    if (!classes.frames.count(group)) continue;
    // Ordered by level, so the rows go from the weakest degradation to the strongest.
    std::map<float, std::vector<const CorpusFrame*>> levels;
    for (const CorpusFrame* f : classes.frames.at(group)) levels[f->label.level].push_back(f);
    for (const auto& [level, frames] : levels) {
      std::printf("| %s %g | %d | %d | %d | %d |\n", group, level, static_cast<int>(frames.size()),
                  count(frames, kZbar).reads, count(frames, kDefault).reads,
                  count(frames, kThorough).reads);
    }
  }
}

void printSafeguardTable(const std::vector<CorpusFrame>& corpus) {
  struct Variant {
    const char* name;
    ScanOptions options;
  };
  // Each variant starts from default options and changes only the fields set below. The first must
  // stay untouched, as the loop takes it as the baseline, and the size must match the entries
  // filled in.
  std::vector<Variant> variants(7);
  variants[0].name = "all safeguards (default)";
  variants[1].name = "no row confirmation (--confirm 1)";
  variants[1].options.confirmRows = 1;
  variants[2].name = "no QR shape check (--no-qr-check)";
  variants[2].options.qrCheck = false;
  variants[3].name = "no contrast stretch (--stretch-below 0)";
  variants[3].options.stretchBelow = 0;
  // Turns off the three safeguards above together, which can show misreads that one of them still
  // catches when another is off alone.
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
    // Taken before the comparison, so the first row differs from itself nowhere and prints a dash.
    if (v == 0) base = classes;
    std::string where;
    for (const auto& [name, c] : classes) {
      // Differences are variant minus default: 37 reads against 40 print as -3. Every variant
      // scans the same frames, so base holds the same class names.
      const int dr = c.reads - base[name].reads;
      const int dm = c.misreads - base[name].misreads;
      // The "all" entry has its own columns in the row, so only real classes that changed are
      // listed.
      if (name == "all" || (dr == 0 && dm == 0)) continue;
      char text[96];
      std::snprintf(text, sizeof text, "%s%s: reads %+d, misreads %+d", where.empty() ? "" : "; ",
                    name.c_str(), dr, dm);
      where += text;
    }
    // With an empty corpus there is no "all" entry; the lookup then creates one and zeros are
    // printed.
    std::printf("| %s | %d | %d | %s |\n", variants[v].name, classes["all"].reads,
                classes["all"].misreads, where.empty() ? "–" : where.c_str());
  }
}

void printSummary(const Classes& classes) {
  std::vector<const CorpusFrame*> withSymbols, without;
  for (const CorpusFrame* f : classes.all)
    (f->label.symbols.empty() ? without : withSymbols).push_back(f);
  std::printf(
      "| frames | count | symbols | ZBar reads | our reads | ours / ZBar | our misreads (fast, "
      "default, thorough) | time / ZBar, median (max): default | --thorough | frames over "
      "%.1f / %.1f |\n|---|---|---|---|---|---|---|---|---|---|\n",
      kDefaultGoal, kThoroughGoal);
  auto row = [](const char* name, const std::vector<const CorpusFrame*>& frames) {
    const Count z = count(frames, kZbar), d = count(frames, kDefault);
    const std::vector<double> dr = ratios(frames, kDefault), tr = ratios(frames, kThorough);
    // The last cell holds each effort against its own goal: default over kDefaultGoal, then
    // thorough over kThoroughGoal.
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
    // Ties are not listed. In "blur (37 of 40)" the second number is ZBar's reads, not the symbols
    // in the class.
    if (d.reads < z.reads) {
      behind += (behind.empty() ? "" : ", ") + name + " (" + std::to_string(d.reads) + " of " +
                std::to_string(z.reads) + ")";
    }
  }
  std::printf("\nClasses where the default effort reads fewer than ZBar: %s.\n",
              behind.empty() ? "none" : behind.c_str());
}

}  // namespace kelbar::tools
