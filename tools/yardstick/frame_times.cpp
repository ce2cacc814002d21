#include "tools/yardstick/frame_times.h"

#include <cstdio>
#include <memory>

namespace kelbar::tools {
namespace {

struct Row {
  const std::string* file;
  const char* group;
  int32_t width, height;
  double ms[4];  // ZBar, fast, default, thorough
};

bool write(const std::string& path, const std::vector<Row>& rows) {
  const std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "w"), std::fclose);
  if (!out) return false;
  std::fprintf(out.get(),
               "file\tclass\twidth\theight\tzbar_ms\tfast_ms\tdefault_ms\tthorough_ms\t"
               "fast\tdefault\tthorough\n");
  for (const Row& r : rows) {
    std::fprintf(out.get(), "%s\t%s\t%d\t%d", r.file->c_str(), r.group, r.width, r.height);
    for (double ms : r.ms) std::fprintf(out.get(), "\t%.4f", ms);
    for (int k = 1; k < 4; ++k) std::fprintf(out.get(), "\t%.4f", r.ms[k] / r.ms[0]);
    std::fprintf(out.get(), "\n");
  }
  return std::ferror(out.get()) == 0;
}

}  // namespace

bool writeFrameTimes(const std::string& path, const std::vector<CorpusFrame>& corpus) {
  std::vector<Row> rows;
  for (const CorpusFrame& f : corpus) {
    rows.push_back(
        {&f.label.file,
         f.label.group.c_str(),
         f.image.width,
         f.image.height,
         {f.runs[kZbar].ms, f.runs[kFast].ms, f.runs[kDefault].ms, f.runs[kThorough].ms}});
  }
  return write(path, rows);
}

bool writeFrameTimes(const std::string& path, const std::vector<PhotoRuns>& photos) {
  std::vector<Row> rows;
  for (const PhotoRuns& p : photos) {
    const PhotoResult* r = p.results;
    rows.push_back(
        {&p.photo.file,
         p.photo.qr ? "qr" : "1d",
         p.width,
         p.height,
         {r[kPhotoZbar].ms, r[kPhotoFast].ms, r[kPhotoDefault].ms, r[kPhotoThorough].ms}});
  }
  return write(path, rows);
}

}  // namespace kelbar::tools
