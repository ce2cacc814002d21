/*
 * Takes each photo through all readers and stores their scores and times in its PhotoRuns entry.
 * runPhotos first lets zbarimg work through the whole set on a few threads, then loads the photos
 * one at a time and times ZBar and the three scanner efforts on the same grey image. Decoded
 * symbols go through scoreDecoded, and the scanner's own results, which also carry finder centres,
 * through scoreScan. Both set ran, which the timing loop relies on to tell a first run from a
 * repeat.
 */
#include "tools/yardstick/photo_runs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "scan/scanner.h"
#include "tools/corpus/labels.h"
#include "tools/picture/frame_view.h"
#include "tools/picture/grey_image.h"
#include "tools/yardstick/zbar_reader.h"
#if KELBAR_HAVE_OPENCV_QR
#include "tools/yardstick/opencv_qr.h"
#endif

namespace kelbar::tools {
namespace {

using Clock = std::chrono::steady_clock;
using scan::FrameScan;
using scan::Scanner;
using scan::ScanOptions;

// zbarimg with only the decoders for what the photo's list labels.
constexpr const char* kLinearOptions =
    "-Sdisable -Sean13.enable -Supca.enable -Sean8.enable -Supce.enable";
constexpr const char* kQrOptions = "-Sdisable -Sqrcode.enable";

bool scoredLinear(const Photo& p) { return p.linear != Photo::Linear::kAbsent; }

void scoreDecoded(const Photo& p, const std::vector<DecodedSymbol>& symbols, PhotoResult& r) {
  std::vector<std::string> values;
  int32_t qr = 0;
  for (const DecodedSymbol& d : symbols) {
    if (d.format != 0) values.push_back(comparableDigits(d.format, d.text));
    qr += d.qr;
  }
  r.linear = scoreLinear(p, values);
  // These symbols are only counted, not matched to places, so the count is capped by the boxes:
  // three QR reads on a photo with two boxes score two.
  r.qr.located = std::min(qr, static_cast<int32_t>(p.boxes.size()));
  r.ran = true;
}

void scoreScan(const Photo& p, const FrameScan& scan, PhotoResult& r) {
  std::vector<std::string> values;
  for (const scan::LinearRead& read : scan.symbols)
    values.push_back(comparableDigits(read.format, read.digits));
  std::vector<Triple> triples;
  for (const scan::QrRead& read : scan.qrSymbols) {
    const scan::FinderCentre* c[3] = {&read.geometry.topLeft, &read.geometry.topRight,
                                      &read.geometry.bottomLeft};
    Triple t;
    for (int k = 0; k < 3; ++k) {
      t.x[k] = c[k]->x;
      t.y[k] = c[k]->y;
    }
    triples.push_back(t);
  }
  r.linear = scoreLinear(p, values);
  if (p.qr) r.qr = scoreTriples(triples, p.boxes);
  r.ran = true;
}

// zbarimg on every photo, a few at once: its times are not compared.
void runZbarimgOnPhotos(const std::string& dir, std::vector<PhotoRuns>& runs) {
  // The shared counter gives each index to just one thread, so every thread writes to entries of
  // its own and runs needs no lock as long as it is not resized.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < runs.size();) {
      const Photo& p = runs[i].photo;
      const std::string file = dir + "/frames/" + p.file;
      std::vector<DecodedSymbol> symbols;
      bool ran = true;
      if (scoredLinear(p)) ran = runZbarimg(file, symbols, kLinearOptions);
      // The call stands before && so that the QR pass runs even when the linear one failed; one
      // failure still leaves the photo unscored.
      if (p.qr) ran = runZbarimg(file, symbols, kQrOptions) && ran;
      if (ran) scoreDecoded(p, symbols, runs[i].results[kPhotoZbarimg]);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of one
  // thread.
  std::vector<std::thread> threads(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();
}

// The label the in-process ZBar is configured by: the decoders of the photo's lists.
FrameLabel decodersFor(const Photo& p) {
  FrameLabel label;
  SymbolLabel s;
  if (scoredLinear(p)) label.symbols.push_back(s);
  // push_back copied s, so setting qr now does not alter the linear entry already in the list.
  s.qr = true;
  if (p.qr) label.symbols.push_back(s);
  return label;
}

}  // namespace

bool haveOpenCv() { return KELBAR_HAVE_OPENCV_QR; }

bool runPhotos(const std::string& dir, const std::vector<Photo>& photos, int repeat,
               std::vector<PhotoRuns>& runs, std::string& error) {
  // Starting from fresh entries clears ran and the times, which the best-of-runs logic below
  // depends on.
  runs.assign(photos.size(), PhotoRuns{});
  for (size_t i = 0; i < photos.size(); ++i) runs[i].photo = photos[i];
  // All zbarimg threads are joined before this returns, so they do not compete for the processor
  // with the timed runs.
  runZbarimgOnPhotos(dir, runs);

  ScanOptions options[3];
  scan::setFastEffort(options[0]);
  scan::setThoroughEffort(options[2]);
  Scanner fast(options[0]), normal(options[1]), thorough(options[2]);
  // Indexed by PhotoReader; ZBar's slot is null because the loop below handles that reader
  // separately. options[1] is left untouched and gives the default effort.
  Scanner* scanners[kPhotoReaders] = {nullptr, &fast, &normal, &thorough};
  ZbarReader zbar;
  for (PhotoRuns& run : runs) {
    GreyImage image;
    if (!loadGreyImage(dir + "/frames/" + run.photo.file, image, error)) {
      error = run.photo.file + ": " + error;
      return false;
    }
    run.width = image.width;
    run.height = image.height;
    for (int r = 0; r < repeat; ++r) {
      // Readers alternate within each repeat, so a slow spell of the machine is spread over them
      // rather than falling on one.
      for (int reader = kPhotoZbar; reader <= kPhotoThorough; ++reader) {
        PhotoResult& result = run.results[reader];
        // Set up before the clock starts, so that choosing the decoders is not charged to ZBar.
        if (reader == kPhotoZbar) zbar.configureFor(decodersFor(run.photo));
        const Clock::time_point start = Clock::now();
        std::vector<DecodedSymbol> symbols;
        FrameScan scan;
        if (reader == kPhotoZbar) {
          symbols = zbar.read(image);
        } else {
          scan = scanners[reader]->scan(frameView(image));
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // ms starts at -1, which min would keep for good, so the first run stores its time
        // outright. Runs of 5, 4 and 6 ms leave 5, then 4, then 4. This must come before scoring,
        // which sets ran.
        result.ms = result.ran ? std::min(result.ms, ms) : ms;
        if (reader == kPhotoZbar) {
          scoreDecoded(run.photo, symbols, result);
        } else {
          scoreScan(run.photo, scan, result);
        }
      }
    }
#if KELBAR_HAVE_OPENCV_QR
    if (run.photo.qr) {
      run.results[kPhotoOpenCv].qr = scoreTriples(openCvQrCorners(image), run.photo.boxes);
      run.results[kPhotoOpenCv].ran = true;
    }
#endif
  }
  return true;
}

}  // namespace kelbar::tools
