// Writes the committed seed corpus of every fuzz target from the fixed inputs of
// the golden test: small frames, matrices with finder patterns, rows with
// symbols, each as a call that runs. Run it again only to renew the seeds:
//   fuzz_make_seeds fuzz/corpus
#include <cstdio>
#include <string>
#include <vector>

#include "golden_inputs.h"
#include "oned/upc_ean_reader.h"

namespace {

using kelbar::golden::Inputs;

// The inverse of FuzzInput: the same tags, lengths and contents.
class SeedWriter {
 public:
  SeedWriter& byte(uint8_t b) {
    out_.push_back(b);
    return *this;
  }
  // Picks the shortest form FuzzInput::scalar reads back: 179 becomes the single byte 195, 300
  // becomes 0xE0 0x2C 0x01, and -20 needs 0xF0 and four bytes.
  SeedWriter& scalar(int32_t v) {
    if (v >= -16 && v < 0xE0 - 16) return byte(static_cast<uint8_t>(v + 16));
    const bool small = v >= 0 && v <= 0xFFFF;
    byte(small ? 0xE0 : 0xF0);
    for (int k = 0; k < (small ? 2 : 4); ++k)
      byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  // FuzzInput::length folds its value, so n comes back unchanged only up to kMaxLength, 65536; the
  // limits in main keep rows and pixel counts far below it.
  SeedWriter& length(size_t n) { return scalar(static_cast<int32_t>(n)); }
  // Appends raw bytes in the host's order, as the reader's memcpy expects, and no count; the
  // length must have been written earlier.
  template <typename T>
  SeedWriter& elements(const std::vector<T>& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    out_.insert(out_.end(), p, p + v.size() * sizeof(T));
    return *this;
  }
  // fopen creates no directory, so dir/target must exist beforehand. A seed that cannot be opened
  // is reported and skipped, and main still returns 0.
  void save(const std::string& dir, const std::string& target, int index) const {
    const std::string path = dir + "/" + target + "/seed-" + std::to_string(index);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      std::perror(path.c_str());
      return;
    }
    std::fwrite(out_.data(), 1, out_.size(), f);
    std::fclose(f);
  }

 private:
  std::vector<uint8_t> out_;
};

// Both three-bit fields of readFlags are 7 here, which means none; bit 0 alone tells the two
// apart.
constexpr uint8_t kInPlace = 0x7E, kCopies = 0x7F;  // no null array, no failing pin

}  // namespace

// A chain below has to write its fields in the order in which the target's fuzzer reads them,
// since the format is purely positional; a change on one side calls for the same on the other.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const Inputs in = kelbar::golden::makeInputs();
  int n = 0;
  for (const auto& row : in.rows) {
    // Long rows are left out before n is counted, so the seed numbers stay consecutive.
    if (row.size() > 400) continue;
    const int32_t w = static_cast<int32_t>(row.size());
    SeedWriter().byte(kInPlace).length(row.size()).elements(row).save(dir, "reverse", n);
    SeedWriter()
        .byte(kCopies)
        .scalar(w / 3)
        .length(row.size())
        .length(5)
        .elements(row)
        .save(dir, "record_pattern", n);
    SeedWriter()
        .byte(n % 2 ? kCopies : kInPlace)
        .scalar(kelbar::kAllFormats)
        .byte(n % 3 == 0)
        .length(row.size())
        .length(16)
        .elements(row)
        .save(dir, "decode_row", n);
    ++n;
  }
  n = 0;
  for (const auto& m : in.matrices) {
    if (m.words.size() * 4 > 2000) continue;
    SeedWriter()
        .byte(kInPlace)
        .scalar(m.width)
        .scalar(m.height)
        .byte(n % 2)
        .length(m.words.size())
        .length(12)
        .elements(m.words)
        .save(dir, "find", n);
    SeedWriter()
        .byte(kCopies)
        .scalar(m.width)
        .scalar(m.height)
        .scalar(m.height / 2)
        .length(m.words.size())
        .length(m.width)
        .elements(m.words)
        .save(dir, "get_row", n);
    SeedWriter()
        .byte(kInPlace)
        .scalar(m.width)
        .scalar(m.height)
        .scalar(m.width / 3)
        .length(m.words.size())
        .length(m.height)
        .elements(m.words)
        .save(dir, "get_column", n);
    ++n;
  }
  n = 0;
  for (const auto& f : in.frames) {
    if (f.pixels.size() > 4000) continue;
    const int32_t w = f.width, h = f.height;
    // The scratch gets one byte for each whole 8 by 8 block and the matrix whole words per row: 40
    // by 24 pixels give 5 * 3 = 15 bytes and 2 * 24 = 48 words.
    SeedWriter()
        .byte(kInPlace)
        .scalar(w)
        .scalar(h)
        .length(f.pixels.size())
        .length((w >> 3) * (h >> 3))
        .length(((w + 31) / 32) * h)
        .elements(f.pixels)
        .save(dir, "binarize_image", n);
    // The middle row: offset at its first pixel, stride 1. This and the next seed share a
    // directory, so they take even and odd numbers.
    SeedWriter()
        .byte(kCopies)
        .scalar(w)
        .scalar((h / 2) * w)
        .scalar(1)
        .length(f.pixels.size())
        .length(w)
        .elements(f.pixels)
        .save(dir, "binarize_row", 2 * n);
    // The last column read as a row of h samples: the final one is w - 1 + (h - 1) * w = w * h -
    // 1, the last pixel.
    SeedWriter()
        .byte(kInPlace)
        .scalar(h)
        .scalar(w - 1)
        .scalar(w)
        .length(f.pixels.size())
        .length(h)
        .elements(f.pixels)
        .save(dir, "binarize_row", 2 * n + 1);
    // The whole frame turned: offset at the end of the first row, pitch one row.
    SeedWriter()
        .byte(kCopies)
        .scalar(w - 1)
        .scalar(w)
        .scalar(h)
        .scalar(w)
        .length(f.pixels.size())
        .length(f.pixels.size())
        .elements(f.pixels)
        .save(dir, "copy", n);
    ++n;
  }
  // Runs near and far from the widths they are scored against.
  const std::vector<std::vector<int32_t>> patterns = {
      {1, 1, 1}, {3, 2, 1, 1}, {1, 1, 3, 1, 1}, {1, 1, 1, 1, 1}};
  n = 0;
  for (const auto& p : patterns) {
    for (int32_t scale : {2, 5}) {
      SeedWriter s;
      s.byte(kInPlace).scalar(n % 2 ? 122 : 179).length(p.size()).length(p.size());
      // Odd positions get one pixel more, so the runs miss an exact multiple: 3 2 1 1 at scale 2
      // becomes 6 5 2 3.
      for (size_t k = 0; k < p.size(); ++k) s.scalar(p[k] * scale + static_cast<int32_t>(k % 2));
      for (int32_t v : p) s.scalar(v);
      s.save(dir, "pattern_variance", n++);
    }
  }
  return 0;
}
