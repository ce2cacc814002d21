// The quarter-turn copy where its indices reach the ends of 32 bits: heights
// whose 64-row bands end past 2^31 - 1, pitches and offsets that put samples at
// the last index an array can have, in both directions. The source is
// patterned wherever the copy may read and inaccessible elsewhere; dest is
// exactly width x height bytes, all 0 before the call, and the pattern has no
// 0, so an unwritten byte shows.
#include <cstring>

#include "limit_cases.h"

namespace kelbar::testing {
namespace {

struct CopyCase {
  const char* name;
  int32_t offset;
  int32_t pitch;
  int32_t width;
  int32_t height;
  Reach reach;
};

// The source indices span offset - (height - 1) + min(0, across) to
// offset + max(0, across), across = (width - 1) * pitch.
int64_t lowestIndex(const CopyCase& c) {
  const int64_t across = int64_t{c.width - 1} * c.pitch;
  return int64_t{c.offset} - (c.height - 1) + (across < 0 ? across : 0);
}
int64_t highestIndex(const CopyCase& c) {
  const int64_t across = int64_t{c.width - 1} * c.pitch;
  return int64_t{c.offset} + (across > 0 ? across : 0);
}

constexpr int32_t kTallTilePitch = (kMaxInt - 1 - 79) / 16;

const std::vector<CopyCase> kCases = {
    // 2^31 - 1 rows: the last band of 64 rows starts at 2^31 - 64, and 15 rows
    // follow the last whole tile row.
    {"column2147483647", kMaxInt - 1, 1, 1, kMaxInt, Reach::kFastKernelsAndExports},
    {"column16777279", 16777278, 1, 1, 16777279, Reach::kAllForms},
    // A tile's 16 columns spread over the whole source, either way.
    {"tilesPitch134217722", 79, kTallTilePitch, 17, 80, Reach::kAllForms},
    {"tilesPitchMinus134217722", 79 + 16 * kTallTilePitch, -kTallTilePitch, 17, 80,
     Reach::kAllForms},
    {"pitch16777216", 15, 1 << 24, 16, 16, Reach::kAllForms},
    {"pitch33554432", 15, 1 << 25, 16, 16, Reach::kAllForms},
    {"pitch67108864", 15, 1 << 26, 16, 16, Reach::kAllForms},
    {"pitch134217728", 15, 1 << 27, 16, 16, Reach::kAllForms},
    {"pitch268435456", 15, 1 << 28, 2, 16, Reach::kAllForms},
    {"pitch536870912", 15, 1 << 29, 2, 16, Reach::kAllForms},
    {"pitch1073741824", 33, 1 << 30, 2, 34, Reach::kAllForms},
    // The second column at the last index, and back from it to index 0.
    {"pitch2147483583", 63, kMaxInt - 64, 2, 64, Reach::kAllForms},
    {"pitchMinus2147483583", kMaxInt - 1, -(kMaxInt - 64), 2, 64, Reach::kAllForms},
    // Offsets at the top, walking down through whole tiles with a pitch of -1.
    {"offset2147483646", kMaxInt - 1, -1, 48, 32, Reach::kAllForms},
    {"offset2147483632", kMaxInt - 15, -1, 17, 33, Reach::kAllForms},
    {"offset2147483600", kMaxInt - 47, -1, 17, 33, Reach::kAllForms},
    {"offset2147483584", kMaxInt - 63, -1, 17, 33, Reach::kAllForms},
    // 2^24 + 1 columns of whole tiles and one more column.
    {"width16777217", 15, 1, 16777217, 16, Reach::kAllForms},
};

class CopyLimits : public ::testing::TestWithParam<CopyCase> {};

// No byte of dest is left unwritten: all of them, or beyond 2^28 (where a scan
// of them costs more than the copy under qemu) the first and last 2^20.
void expectWritten(const uint8_t* dest, int64_t outputs) {
  constexpr int64_t kEnds = int64_t{1} << 20;
  const auto expectNoZero = [dest](int64_t from, int64_t to) {
    const void* zero = std::memchr(dest + from, 0, static_cast<size_t>(to - from));
    ASSERT_EQ(zero, nullptr) << "dest byte " << (static_cast<const uint8_t*>(zero) - dest)
                             << " left unwritten";
  };
  if (outputs <= int64_t{1} << 28) {
    expectNoZero(0, outputs);
  } else {
    expectNoZero(0, kEnds);
    expectNoZero(outputs - kEnds, outputs);
  }
}

// dest[i * width + j] = source[offset - i + j * pitch], at the probed rows and columns.
void expectCopied(const CopyCase& c, const uint8_t* source, const uint8_t* dest) {
  const int64_t outputs = int64_t{c.width} * c.height;
  ASSERT_NO_FATAL_FAILURE(expectWritten(dest, outputs));
  const std::vector<int64_t> columns = probes(c.width);
  for (int64_t i : probes(c.height)) {
    for (int64_t j : columns) {
      const int64_t from = c.offset - i + j * c.pitch;
      ASSERT_EQ(dest[i * c.width + j], source[from]) << "output row " << i << ", column " << j;
    }
  }
}

TEST_P(CopyLimits, CopiesEverySampleAndNothingElse) {
  const CopyCase& c = GetParam();
  const int64_t sourceLength = highestIndex(c) + 1;
  const int64_t outputs = int64_t{c.width} * c.height;
  ASSERT_GE(lowestIndex(c), 0) << "the case reads before its source";
  ASSERT_LE(sourceLength, kMaxInt) << "the case needs a source longer than any array";
  ASSERT_LE(outputs, kMaxInt) << "the case needs a dest longer than any array";
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(sourceLength, 1) +
                          FencedArray::footprint(outputs, 1));

  FencedArray source(sourceLength, 1, FencedArray::Fill::kPatterned);
  ASSERT_TRUE(source.reserved());
  // Few columns: only the samples of each; many: the whole span.
  if (c.width <= 64) {
    for (int64_t j = 0; j < c.width; ++j) {
      const int64_t top = c.offset + j * c.pitch;
      source.open(top - (c.height - 1), top + 1);
    }
  } else {
    source.open(lowestIndex(c), sourceLength);
  }

  forEachForm(copyForms(), c.reach, [&](const auto& form) {
    OpenArray dest(outputs, 1);
    ASSERT_TRUE(dest.reserved());
    form.call({source, dest, c.offset, c.pitch, c.width, c.height});
    expectCopied(c, source.bytes(), dest.bytes());
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, CopyLimits, ::testing::ValuesIn(kCases), caseName<CopyCase>);

}  // namespace
}  // namespace kelbar::testing
