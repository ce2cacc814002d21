/*
 * Brings corpus frames and photos into one FrameTime form, so that the same file writer and the
 * same summary serve both. The two frameTimes overloads copy out the four timed readers;
 * writeFrameTimes then puts down every frame, while printSlowestFrames works only on those with a
 * ZBar time above zero.
 */
#include "tools/yardstick/frame_times.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kelbar::tools {
namespace {

// Indexed by TimedReader, so the order must follow that enum.
constexpr const char* kEffortNames[kTimedReaders] = {"ZBar", "--fast", "default", "--thorough"};

double ratio(const FrameTime& f, int effort) { return f.ms[effort] / f.ms[kTimedZbar]; }

// The value below which nine frames in ten fall (nearest rank).
double ninthDecile(std::vector<double> v) {
  // Ranks count from 1 and round up: 10 values give (90 + 9) / 10 = 9, the ninth smallest, and 11
  // give 108 / 10 = 10. The list must not be empty, which printSlowestFrames ensures by returning
  // early.
  std::sort(v.begin(), v.end());
  const size_t rank = (v.size() * 9 + 9) / 10;
  return v[std::max<size_t>(rank, 1) - 1];
}

}  // namespace

std::vector<FrameTime> frameTimes(const std::vector<CorpusFrame>& corpus) {
  std::vector<FrameTime> frames;
  for (const CorpusFrame& f : corpus) {
    // The times fill ms by position, so they must stand in the order of TimedReader.
    frames.push_back(
        {f.label.file,
         f.label.group,
         f.image.width,
         f.image.height,
         {f.runs[kZbar].ms, f.runs[kFast].ms, f.runs[kDefault].ms, f.runs[kThorough].ms}});
  }
  return frames;
}

std::vector<FrameTime> frameTimes(const std::vector<PhotoRuns>& photos) {
  std::vector<FrameTime> frames;
  for (const PhotoRuns& p : photos) {
    // PhotoReader has more entries than TimedReader; zbarimg and OpenCV carry no comparable time
    // and are not taken over.
    const PhotoResult* r = p.results;
    frames.push_back(
        {p.photo.file,
         p.photo.qr ? "QR" : "EAN/UPC",
         p.width,
         p.height,
         {r[kPhotoZbar].ms, r[kPhotoFast].ms, r[kPhotoDefault].ms, r[kPhotoThorough].ms}});
  }
  return frames;
}

bool writeFrameTimes(const std::string& path, const std::vector<FrameTime>& frames) {
  // The deleter closes the file on every way out and is not called when fopen returned null.
  const std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "w"), std::fclose);
  if (!out) return false;
  std::fprintf(out.get(),
               "file\tclass\twidth\theight\tzbar_ms\tfast_ms\tdefault_ms\tthorough_ms\t"
               "fast\tdefault\tthorough\n");
  for (const FrameTime& f : frames) {
    std::fprintf(out.get(), "%s\t%s\t%d\t%d", f.file.c_str(), f.group.c_str(), f.width, f.height);
    for (double ms : f.ms) std::fprintf(out.get(), "\t%.4f", ms);
    for (int e = kTimedFast; e < kTimedReaders; ++e) std::fprintf(out.get(), "\t%.4f", ratio(f, e));
    std::fprintf(out.get(), "\n");
  }
  return std::ferror(out.get()) == 0;
}

void printSlowestFrames(const std::vector<FrameTime>& frames, int slowest) {
  std::vector<const FrameTime*> timed;
  for (const FrameTime& f : frames) {
    // ZBar's time is the divisor of every ratio below, so frames where it is zero or was not taken
    // (-1) are dropped.
    if (f.ms[kTimedZbar] > 0) timed.push_back(&f);
  }
  if (timed.empty()) return;
  std::printf(
      "| effort | frames | time / ZBar: median | nine in ten at most | max | over 0.1 | over 0.2 "
      "| over 0.5 |\n|---|---|---|---|---|---|---|---|\n");
  for (int e = kTimedFast; e < kTimedReaders; ++e) {
    std::vector<double> r;
    for (const FrameTime* f : timed) r.push_back(ratio(*f, e));
    std::printf("| %s | %zu | %.3f | %.3f | %.2f | %d | %d | %d |\n", kEffortNames[e], r.size(),
                median(r), ninthDecile(r), maximum(r), over(r, 0.1), over(r, 0.2), over(r, 0.5));
  }
  // Sorting pointers puts the largest default ratio first without moving the frames in the
  // caller's vector.
  std::sort(timed.begin(), timed.end(), [](const FrameTime* a, const FrameTime* b) {
    return ratio(*a, kTimedDefault) > ratio(*b, kTimedDefault);
  });
  std::printf(
      "\nThe slowest at default effort:\n\n| frame | class | size | ZBar ms | default ms | "
      "default / ZBar | --thorough / ZBar |\n|---|---|---|---|---|---|---|\n");
  for (size_t k = 0; k < timed.size() && k < static_cast<size_t>(slowest); ++k) {
    const FrameTime& f = *timed[k];
    std::printf("| %s | %s | %dx%d | %.2f | %.2f | %.3f | %.3f |\n", f.file.c_str(),
                f.group.c_str(), f.width, f.height, f.ms[kTimedZbar], f.ms[kTimedDefault],
                ratio(f, kTimedDefault), ratio(f, kTimedThorough));
  }
}

}  // namespace kelbar::tools
