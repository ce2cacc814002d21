// The finder scan on matrices 2^31 - 1 pixels wide or high and on ones just
// past 2^24, where pixel coordinates no longer fit a float exactly. The matrix
// is exactly height x rowWords words and the output exactly 12 floats. Every
// form must give the result of the ...Scalar definition, and designed frames
// the result they were drawn for.
#include <cstring>

#include "common/bit_matrix.h"
#include "limit_cases.h"

namespace kelbar::testing {
namespace {

// Sets pixels of a PackedBitMatrix held in a FencedArray.
class Painter {
 public:
  Painter(const FencedArray& bits, int32_t width)
      : words_(reinterpret_cast<uint32_t*>(bits.ints())), rowWords_(matrixRowWords(width)) {}

  void fill(int64_t left, int64_t top, int64_t w, int64_t h, bool black) {
    for (int64_t y = top; y < top + h; ++y) {
      for (int64_t x = left; x < left + w; ++x) {
        uint32_t& word = words_[y * rowWords_ + x / 32];
        const uint32_t mask = 1u << (x % 32);
        word = black ? (word | mask) : (word & ~mask);
      }
    }
  }

  // A perfect finder pattern: ring, white ring and core of 1, 1 and 3 modules.
  void finder(int64_t left, int64_t top, int64_t module) {
    fill(left, top, 7 * module, 7 * module, true);
    fill(left + module, top + module, 5 * module, 5 * module, false);
    fill(left + 2 * module, top + 2 * module, 3 * module, 3 * module, true);
  }

  // Runs along row y from x, black first, each the given width.
  void runs(int64_t x, int64_t y, std::initializer_list<int64_t> widths) {
    bool black = true;
    for (int64_t w : widths) {
      fill(x, y, w, 1, black);
      x += w;
      black = !black;
    }
  }

 private:
  uint32_t* words_;
  int64_t rowWords_;
};

struct Centre {
  float x;
  float y;
  float moduleSize;
};

struct FinderCase {
  const char* name;
  int32_t width;
  int32_t height;
  void (*draw)(Painter&, int32_t width, int32_t height);
  bool found;
  std::vector<Centre> centres;  // in output order, when found
  Reach reach;
};

// Height 5: row 2 is the only row scanned. Finder runs in its middle and
// against its right end, which the column walk rejects within five rows.
void drawWideRow(Painter& p, int32_t width, int32_t) {
  p.runs(width - 2000, 2, {16, 16, 48, 16, 16});
  p.runs(width - 224, 2, {32, 32, 96, 32, 32});
}

// The last row the scan visits before any candidate.
int64_t lastSampledRow(int32_t height) {
  const int64_t step = (height / 19) >> 2;
  return step - 1 + (height - step) / step * step;
}

// The last row scanned crosses the core of a module-4 pattern. For a height
// of 2^31 - 1 that row is 2^31 - 61, and the pattern's centre row rounds to
// 2^31 as a float, which no pixel index can hold; for 2^29 - 1 it rounds to a
// row of the pattern's white ring.
void drawTallColumn(Painter& p, int32_t, int32_t height) {
  p.finder(2, lastSampledRow(height) - 14, 4);
}

// Three module-2 patterns against the right edge, past column 2^24, where a
// float holds only even numbers: centre columns 16777227 and 16777257 round
// to 16777228 and 16777256.
void drawWideFinders(Painter& p, int32_t width, int32_t) {
  p.finder(width - 60, 2, 2);
  p.finder(width - 30, 2, 2);
  p.finder(width - 60, 20, 2);
}

// Height 2^24 + 150 is scanned every 220754 rows from row 220753; the last of
// those, 16777303, crosses the cores of two module-2 patterns, and the scan
// then steps by 2 rows down to a third. Their centre rows lie beyond 2^24,
// where a float holds only even numbers: 16777303 and 16777347 round up.
void drawTallFinders(Painter& p, int32_t, int32_t) {
  p.finder(2, 16777296, 2);
  p.finder(34, 16777296, 2);
  p.finder(2, 16777340, 2);
}

const std::vector<FinderCase> kCases = {
    {"width2147483647", kMaxInt, 5, drawWideRow, false, {}, Reach::kFastKernelsAndExports},
    {"height2147483647", 32, kMaxInt, drawTallColumn, false, {}, Reach::kAllForms},
    {"height536870911", 32, (1 << 29) - 1, drawTallColumn, false, {}, Reach::kAllForms},
    {"width16777280",
     (1 << 24) + 64,
     36,
     drawWideFinders,
     true,
     {{16777228, 9, 2}, {16777256, 9, 2}, {16777228, 27, 2}},
     Reach::kAllForms},
    {"height16777366",
     64,
     (1 << 24) + 150,
     drawTallFinders,
     true,
     {{9, 16777304, 2}, {41, 16777304, 2}, {9, 16777348, 2}},
     Reach::kAllForms},
};

class FinderLimits : public ::testing::TestWithParam<FinderCase> {};

constexpr int32_t kOutputFloats = 12;
constexpr float kUntouched = -3.5f;

struct Result {
  bool found;
  float output[kOutputFloats];
};

TEST_P(FinderLimits, SameCentresAsTheDefinition) {
  const FinderCase& c = GetParam();
  const int64_t words = int64_t{matrixRowWords(c.width)} * c.height;
  ASSERT_LE(words, kMaxInt);
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(words, 4) +
                          FencedArray::footprint(kOutputFloats, 4));
  OpenArray bits(words, 4);
  ASSERT_TRUE(bits.reserved());
  Painter painter(bits, c.width);
  c.draw(painter, c.width, c.height);

  const auto run = [&](const Form<FinderArgs>& form) {
    OpenArray output(kOutputFloats, 4);
    for (int32_t k = 0; k < kOutputFloats; ++k) output.floats()[k] = kUntouched;
    Result r;
    r.found = form.call({c.width, c.height, bits, false, output}) != 0;
    std::memcpy(r.output, output.floats(), sizeof r.output);
    return r;
  };
  forEachForm(finderForms(), c.reach, [&](const auto& form) {
    const Result r = run(form);
    ASSERT_EQ(r.found, c.found);
    for (int32_t k = 0; k < kOutputFloats; ++k) {
      if (!c.found) {
        ASSERT_EQ(r.output[k], kUntouched) << "output " << k << " written by a failed search";
      } else if (k % 4 != 3) {
        // Confirmation counts are left to the comparison with the definition.
        const Centre& e = c.centres[k / 4];
        ASSERT_EQ(r.output[k], (k % 4 == 0   ? e.x
                                : k % 4 == 1 ? e.y
                                             : e.moduleSize))
            << "output " << k;
      }
    }
    if (c.reach == Reach::kAllForms && !isDefinition(form)) {
      const Result expected = run(referenceForm(finderForms(), &form));
      ASSERT_EQ(std::memcmp(r.output, expected.output, sizeof r.output), 0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, FinderLimits, ::testing::ValuesIn(kCases), caseName<FinderCase>);

}  // namespace
}  // namespace kelbar::testing
