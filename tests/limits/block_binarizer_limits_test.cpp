// The block binarizer on frames more than 2^24 pixels wide or high, with and
// without a block grid, with and without smoothing: luminances, block grid and
// matrix are each exactly as long as the frame needs, so a block, band or
// word past the frame's last row or column faults. Every form must give the
// bits of the ...Scalar definition.
#include <cstring>
#include <memory>

#include "common/bit_matrix.h"
#include "limit_cases.h"

namespace kelbar::testing {
namespace {

struct BlockBinarizerCase {
  const char* name;
  int32_t width;
  int32_t height;
  Reach reach;
};

const std::vector<BlockBinarizerCase> kCases = {
    // Too low for a whole block, and too narrow.
    {"width16777247Height3", (1 << 24) + 31, 3, Reach::kAllForms},
    {"width3Height16777219", 3, (1 << 24) + 3, Reach::kAllForms},
    // One grid row of 2^21 blocks and a partial column.
    {"width16777223Height8", (1 << 24) + 7, 8, Reach::kAllForms},
    // Five grid rows, so the grid is smoothed, and a partial row; and five
    // grid columns.
    {"width1048585Height41", (1 << 20) + 9, 41, Reach::kAllForms},
    {"width41Height1048583", 41, (1 << 20) + 7, Reach::kAllForms},
};

class BlockBinarizerLimits : public ::testing::TestWithParam<BlockBinarizerCase> {};

TEST_P(BlockBinarizerLimits, SameBitsAsTheDefinition) {
  const BlockBinarizerCase& c = GetParam();
  const int64_t pixels = int64_t{c.width} * c.height;
  const int64_t cells = int64_t{c.width >> 3} * (c.height >> 3);
  const int64_t rowWords = matrixRowWords(c.width);
  const int64_t words = rowWords * c.height;
  KELBAR_SKIP_UNLESS_FITS(FencedArray::footprint(pixels, 1) + 2 * FencedArray::footprint(cells, 1) +
                          2 * FencedArray::footprint(words, 4));

  FencedArray luminances(pixels, 1, FencedArray::Fill::kPatterned);
  ASSERT_TRUE(luminances.reserved());
  luminances.openAll();
  // One form's grid and matrix; the definition's stay for the comparisons.
  struct Output {
    Output(int64_t cells, int64_t words) : scratch(cells, 1), matrix(words, 4) {}
    OpenArray scratch;
    OpenArray matrix;
  };
  const auto run = [&](const Form<BlockBinarizerArgs>& form) {
    auto out = std::make_unique<Output>(cells, words);
    form.call({c.width, c.height, luminances, out->scratch, out->matrix});
    return out;
  };

  const Form<BlockBinarizerArgs>& definition =
      referenceForm<BlockBinarizerArgs>(blockBinarizerForms(), nullptr);
  const auto expected = run(definition);
  const uint32_t* bits = reinterpret_cast<const uint32_t*>(expected->matrix.ints());
  // Bits at x >= width stay 0 in the definition too.
  if (c.width % 32 != 0) {
    for (int64_t y : probes(c.height)) {
      ASSERT_EQ(bits[(y + 1) * rowWords - 1] >> (c.width % 32), 0u) << "row " << y;
    }
  }
  forEachForm(blockBinarizerForms(), c.reach, [&](const auto& form) {
    if (&form == &definition) return;
    const auto actual = run(form);
    ASSERT_EQ(std::memcmp(actual->matrix.ints(), bits, static_cast<size_t>(words) * 4), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Limits, BlockBinarizerLimits, ::testing::ValuesIn(kCases),
                         caseName<BlockBinarizerCase>);

}  // namespace
}  // namespace kelbar::testing
