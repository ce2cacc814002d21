/*
 * Prints three Markdown sections from finished photo runs: reads, times against ZBar, and photos
 * where a higher effort finds less. printPhotoTables writes the headings and calls one helper for
 * each section, and each helper walks the same runs anew. Rows are built from several printf
 * calls, so the order of the calls is the layout of the table.
 */
#include "tools/yardstick/photo_tables.h"

#include <cstdio>
#include <string>

#include "tools/yardstick/corpus_runs.h"

namespace kelbar::tools {
namespace {

struct Tally {
  int32_t read = 0, misread = 0, located = 0, bad = 0;
};

Tally tally(const std::vector<PhotoRuns>& runs, PhotoReader reader) {
  Tally t;
  for (const PhotoRuns& run : runs) {
    const PhotoResult& r = run.results[reader];
    // The 1D flags add as 0 or 1 and so count photos, while the QR fields add up symbols and
    // triples.
    t.read += r.linear.read;
    t.misread += r.linear.misread;
    t.located += r.qr.located;
    t.bad += r.qr.bad;
  }
  return t;
}

bool ranOnAll(const std::vector<PhotoRuns>& runs, PhotoReader reader) {
  for (const PhotoRuns& run : runs) {
    // OpenCV is excused on photos outside the QR list. For the other cases one missing run is
    // enough to fail, so a column shows a dash rather than a total over part of the photos.
    if (!run.results[reader].ran && (reader != kPhotoOpenCv || run.photo.qr)) return false;
  }
  return true;
}

// Ordered from least to most effort and parallel to kEffortNames. printLosses compares neighbours,
// so both arrays must keep this order.
constexpr PhotoReader kEfforts[3] = {kPhotoFast, kPhotoDefault, kPhotoThorough};
constexpr const char* kEffortNames[3] = {"--fast", "default", "--thorough"};

void printReads(const std::vector<PhotoRuns>& runs) {
  int32_t labelled = 0, none = 0, unknown = 0, qrPhotos = 0, boxes = 0;
  for (const PhotoRuns& run : runs) {
    // A photo that is only in the QR list is kAbsent and adds to none of these three counts.
    labelled += run.photo.linear == Photo::Linear::kLabelled;
    none += run.photo.linear == Photo::Linear::kNone;
    unknown += run.photo.linear == Photo::Linear::kPresence;
    qrPhotos += run.photo.qr;
    boxes += static_cast<int32_t>(run.photo.boxes.size());
  }
  const bool zbarimg = ranOnAll(runs, kPhotoZbarimg);
  const bool openCv = haveOpenCv() && ranOnAll(runs, kPhotoOpenCv);
  std::printf(
      "| photos | count | zbarimg | ZBar in process | OpenCV detectMulti | --fast | default | "
      "--thorough |\n|---|---|---|---|---|---|---|---|\n");
  auto linear = [](const Tally& t) {
    return std::to_string(t.read) + " / " + std::to_string(t.misread);
  };
  const Tally zi = tally(runs, kPhotoZbarimg), zb = tally(runs, kPhotoZbar);
  std::printf(
      "| EAN/UPC: read / misread | %d labelled, %d without a symbol, %d unscored | %s | %s | – |",
      labelled, none, unknown, zbarimg ? linear(zi).c_str() : "–", linear(zb).c_str());
  for (PhotoReader e : kEfforts) std::printf(" %s |", linear(tally(runs, e)).c_str());
  // The temporary strings behind c_str() live until the end of the full printf statement, which is
  // why they are built inside the call. The row stays open for the loop below to add one cell for
  // each effort.
  std::printf("\n| QR: located / bad | %d symbols in %d photos | %s | %d decoded | %s |", boxes,
              qrPhotos, zbarimg ? (std::to_string(zi.located) + " decoded").c_str() : "–",
              zb.located,
              openCv ? (std::to_string(tally(runs, kPhotoOpenCv).located) + " / " +
                        std::to_string(tally(runs, kPhotoOpenCv).bad))
                           .c_str()
                     : "–");
  for (PhotoReader e : kEfforts) {
    const Tally t = tally(runs, e);
    std::printf(" %d / %d |", t.located, t.bad);
  }
  std::printf("\n");
}

void printTimes(const std::vector<PhotoRuns>& runs) {
  std::printf("| photos | count | ZBar ms, median |");
  for (const char* name : kEffortNames)
    std::printf(" %s / ZBar: median | max | over %.1f | over %.1f |", name, kPhotoGoals[0],
                kPhotoGoals[1]);
  std::printf("\n|---|---|---|");
  // Four cells for each effort after the three fixed ones, 15 in all, to match the header printed
  // above.
  for (int e = 0; e < 3; ++e) std::printf("---|---|---|---|");
  std::printf("\n");
  // The filter is a plain function pointer, so the lambdas passed as filters must not capture
  // anything.
  auto row = [&](const char* name, bool (*in)(const Photo&)) {
    std::vector<double> zbarMs;
    std::vector<double> ratios[3];
    int32_t count = 0;
    for (const PhotoRuns& run : runs) {
      if (!in(run.photo)) continue;
      ++count;
      const double zbar = run.results[kPhotoZbar].ms;
      zbarMs.push_back(zbar);
      for (int e = 0; e < 3; ++e) {
        // A ZBar time of zero gives no ratio, but the photo still counts and its time still enters
        // the ZBar median. Ours at 3 ms against 20 ms gives 0.15, past the 0.1 goal but within
        // 0.2.
        if (zbar > 0) ratios[e].push_back(run.results[kEfforts[e]].ms / zbar);
      }
    }
    std::printf("| %s | %d | %.2f |", name, count, median(zbarMs));
    for (const std::vector<double>& r : ratios)
      std::printf(" %.3f | %.2f | %d | %d |", median(r), maximum(r), over(r, kPhotoGoals[0]),
                  over(r, kPhotoGoals[1]));
    std::printf("\n");
  };
  // The groups overlap: a photo in both lists counts in the first two rows but once in "all", so
  // the rows need not add up.
  row("EAN/UPC", [](const Photo& p) { return p.linear != Photo::Linear::kAbsent; });
  row("QR", [](const Photo& p) { return p.qr; });
  row("all", [](const Photo&) { return true; });
}

// Photos where the next effort up reads or locates less.
void printLosses(const std::vector<PhotoRuns>& runs) {
  bool any = false;
  for (int e = 0; e + 1 < 3; ++e) {
    std::string linear, qr;
    for (const PhotoRuns& run : runs) {
      const PhotoResult& lower = run.results[kEfforts[e]];
      const PhotoResult& higher = run.results[kEfforts[e + 1]];
      if (lower.linear.read && !higher.linear.read) linear += " " + run.photo.file;
      // QR compares numbers, not which symbols were found: two located at the lower effort and one
      // at the higher lists the photo, while one different symbol each does not.
      if (lower.qr.located > higher.qr.located) qr += " " + run.photo.file;
    }
    if (linear.empty() && qr.empty()) continue;
    any = true;
    // Each file name was added with a leading space, so the format has none before %s and " none"
    // brings its own.
    std::printf("- %s finds more than %s: EAN/UPC%s; QR%s\n", kEffortNames[e], kEffortNames[e + 1],
                linear.empty() ? " none" : linear.c_str(), qr.empty() ? " none" : qr.c_str());
  }
  if (!any) std::printf("None: every photo read at one effort is read at the next.\n");
}

}  // namespace

void printPhotoTables(const std::vector<PhotoRuns>& runs) {
  std::printf(
      "\n### Reads\n\nEAN/UPC: photos read and misread; QR: symbols located and finder triples "
      "that locate none (for the decoding readers, symbols decoded, at most one a box).\n\n");
  printReads(runs);
  std::printf(
      "\n### Time\n\nEach photo's time over ZBar's on the same grey frame (ZBar with the "
      "decoders of the photo's list), the median and maximum, and how many photos exceed "
      "each goal.\n\n");
  printTimes(runs);
  std::printf("\n### Where more effort finds less\n\n");
  printLosses(runs);
}

}  // namespace kelbar::tools
