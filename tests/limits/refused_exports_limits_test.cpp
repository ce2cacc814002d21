// Export calls refused at the ends of 32 bits: arrays one element shorter than
// the worker would touch, and arguments whose products or sums leave 32 bits.
// Every array is wholly inaccessible, so a call that reached its worker would
// fault; and a refused call releases every array with JNI_ABORT, which an
// accepted one never does for its outputs.
#include <jni.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "fake_jni_env.h"
#include "jni/exports.h"
#include "limit_cases.h"
#include "oned/run_pattern.h"

namespace kelbar::testing {
namespace {

using Arrays = std::vector<jarray>;

// The length is the one the fake JNI reports for the array; the memory reserved behind it may be
// smaller when the case does not fit the address space.
struct ArraySpec {
  size_t elementSize;
  int64_t length;
};

// One refused call as data: the test reserves the arrays, hands them to call in the same order and
// compares the result with failure.
struct RefusedCall {
  // As a gtest parameter name it has to be unique in the suite and hold only letters, digits and
  // underscores, so a minus sign is spelled out.
  const char* name;
  std::vector<ArraySpec> arrays;  // in pin order
  std::function<int64_t(JNIEnv*, const Arrays&)> call;
  // For the exports that return nothing, the lambda itself returns 0, so this comparison cannot
  // fail and the release modes carry the check.
  int64_t failure;  // what the refused export returns
};

// These four casts are unchecked: index i must name an entry whose elementSize suits the type, 1
// byte for z and b, 4 for n and f.
jbooleanArray z(const Arrays& a, int i) { return static_cast<jbooleanArray>(a[i]); }
jbyteArray b(const Arrays& a, int i) { return static_cast<jbyteArray>(a[i]); }
jintArray n(const Arrays& a, int i) { return static_cast<jintArray>(a[i]); }
jfloatArray f(const Arrays& a, int i) { return static_cast<jfloatArray>(a[i]); }

// Output row i, column j comes from source[offset - i + j * pitch]. With offset 2^31 - 3 and 2^31
// - 1 rows, the last row would read index -1, although both arrays are long enough.
RefusedCall copy(const char* name, int64_t sourceLength, int64_t destLength, jint offset,
                 jint pitch, jint width, jint height) {
  // The lambda captures by value because it is stored in the case and runs long after this
  // function's parameters are gone.
  return {name,
          {{1, sourceLength}, {1, destLength}},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
                env, nullptr, b(a, 0), b(a, 1), offset, pitch, width, height);
            return 0;
          },
          0};
}

// Sample k lies at offset + k * stride. With offset 0, stride 2^30 and width 3 the last is at
// 2^31, past any array, and a 32-bit product would wrap to -2^31.
RefusedCall binarizeRow(const char* name, jint width, int64_t samples, jint offset, jint stride,
                        int64_t rowLength) {
  return {name,
          {{1, samples}, {1, rowLength}},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
                env, nullptr, width, b(a, 0), offset, stride, z(a, 1));
            return 0;
          },
          0};
}

// The matrix takes (width + 31) / 32 words a row: 2^24 + 7 pixels need 2^19 + 1 words, times 9
// rows. A 65536 x 32768 image has 2^31 pixels, one more than a 32-bit int can count, so no array
// length could satisfy it.
RefusedCall binarizeImage(const char* name, jint width, jint height, int64_t pixels, int64_t cells,
                          int64_t words) {
  return {
      name,
      {{1, pixels}, {1, cells}, {4, words}},
      [=](JNIEnv* env, const Arrays& a) -> int64_t {
        Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
            env, nullptr, width, height, b(a, 0), b(a, 1), n(a, 2));
        return 0;
      },
      0};
}

// At width 1 a row is one word, so row y = 2^31 - 2 would need word 2^31 - 2, just past a matrix
// of 2^31 - 2 words.
RefusedCall getRow(const char* name, int64_t words, jint width, jint y, int64_t rowLength) {
  return {name,
          {{4, words}, {1, rowLength}},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(env, nullptr, n(a, 0), width, 1,
                                                                  y, z(a, 1));
            return 0;
          },
          0};
}

// The widest matrix is tested with 31 rows because 31 * 2^26 words still fit an array, while 32
// rows would need 2^31.
RefusedCall getColumn(const char* name, int64_t words, jint width, jint height, jint x,
                      int64_t columnLength) {
  return {name,
          {{4, words}, {1, columnLength}},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(env, nullptr, n(a, 0), width,
                                                                     height, x, z(a, 1));
            return 0;
          },
          0};
}

RefusedCall find(const char* name, jint width, jint height, int64_t words, int64_t outputs) {
  return {name,
          {{4, words}, {4, outputs}},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
                env, nullptr, width, height, n(a, 0), JNI_TRUE, f(a, 1));
          },
          0};
}

// A refusal returns 0 here, both for a first pixel before the row and for an empty counters array.
RefusedCall recordPattern(const char* name, int64_t rowLength, jint firstPixel, int64_t counters) {
  return {name,
          {{1, rowLength}, {4, counters}},
          [=](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
                env, nullptr, z(a, 0), firstPixel, n(a, 1));
          },
          0};
}

// The only export here whose refusal is not 0. Its counters must be at least as many as the
// pattern's entries, and the pattern must not be empty.
RefusedCall variance(const char* name, int64_t counters, int64_t pattern) {
  return {name,
          {{4, counters}, {4, pattern}},
          [](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
                env, nullptr, n(a, 0), n(a, 1), 179);
          },
          kNoMatch};
}

// The literal 15 in the call is an argument of its own; the length of the output array is outputs.
RefusedCall decodeRow(const char* name, int64_t rowLength, int64_t outputs) {
  return {name,
          {{1, rowLength}, {4, outputs}},
          [](JNIEnv* env, const Arrays& a) -> int64_t {
            return Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
                env, nullptr, z(a, 0), 15, JNI_TRUE, n(a, 1));
          },
          0};
}

// 32 pixels to a word: (2^31 - 1 + 31) / 32 = 2^26, the last word having one bit unused.
constexpr int64_t kWideRowWords = int64_t{1} << 26;  // a row 2^31 - 1 pixels wide

// A case should break one bound and meet the others, or another check could refuse it and hide the
// loss of the one it is meant for. So copyDestOneShort has a source that covers every index, and
// only dest, at 2^31 - 2 bytes for 2^31 - 1 outputs, falls short.
const std::vector<RefusedCall> kCalls = {
    copy("copyDestOneShort", kMaxInt, kMaxInt - 1, kMaxInt - 1, 1, 1, kMaxInt),
    copy("copySourceOneShort", kMaxInt - 1, kMaxInt, kMaxInt - 1, 1, 1, kMaxInt),
    copy("copyRowsBeforeTheSource", kMaxInt, kMaxInt, kMaxInt - 2, 1, 1, kMaxInt),
    copy("copyColumnPastTheSource", kMaxInt, 128, 63, kMaxInt - 63, 2, 64),
    copy("copyPitchMinus2147483648", kMaxInt, 2, 0, kMinInt, 2, 1),
    copy("copyOffset2147483647", kMaxInt, 1, kMaxInt, 1, 1, 1),
    copy("copyOutputsPast2147483647", kMaxInt, kMaxInt, (1 << 30) - 1, 1, 2, 1 << 30),
    binarizeRow("binarizeRowSamplesOneShort", kMaxInt, kMaxInt - 1, 0, 1, kMaxInt),
    binarizeRow("binarizeRowRowOneShort", kMaxInt, kMaxInt, 0, 1, kMaxInt - 1),
    binarizeRow("binarizeRowStridePastTheEnd", 3, kMaxInt, 0, 1 << 30, 3),
    binarizeRow("binarizeRowStrideMinus2147483648", 2, kMaxInt, kMaxInt - 1, kMinInt, 2),
    binarizeRow("binarizeRowOffsetMinus2147483648", 1, kMaxInt, kMinInt, 1, 1),
    binarizeImage("imageLuminancesOneShort", kMaxInt, 1, kMaxInt - 1, 0, kWideRowWords),
    binarizeImage("imageMatrixOneShort", kMaxInt, 1, kMaxInt, 0, kWideRowWords - 1),
    binarizeImage("imageGridOneShort", (1 << 24) + 7, 9, ((1 << 24) + 7) * int64_t{9},
                  (1 << 21) - 1, ((1 << 19) + 1) * int64_t{9}),
    binarizeImage("imagePixelsPast2147483647", 65536, 32768, kMaxInt, kMaxInt, kMaxInt),
    binarizeImage("imageHeightMinus2147483648", 8, kMinInt, kMaxInt, kMaxInt, kMaxInt),
    getRow("rowPastTheLastRow", kMaxInt - 1, 1, kMaxInt - 1, 1),
    getRow("rowY2147483647", kMaxInt, 1, kMaxInt, 1),
    getRow("rowShorterThanTheWidth", kWideRowWords, kMaxInt, 0, kMaxInt - 1),
    getRow("rowYMinus2147483648", kMaxInt, 1, kMinInt, 1),
    getColumn("columnMatrixOneWordShort", 31 * kWideRowWords - 1, kMaxInt, 31, kMaxInt - 1, 31),
    getColumn("columnShorterThanTheHeight", kMaxInt, 1, kMaxInt, 0, kMaxInt - 1),
    getColumn("columnPastTheLastRow", kMaxInt - 1, 32, kMaxInt, 31, kMaxInt),
    getColumn("columnXMinus2147483648", kMaxInt, 1, 2, kMinInt, 2),
    find("findMatrixOneWordShort", kMaxInt, 31, 31 * kWideRowWords - 1, 12),
    find("findFrame2147483647Square", kMaxInt, kMaxInt, kMaxInt, 12),
    find("findOutputOfEleven", kMaxInt, 1, kWideRowWords, 11),
    recordPattern("recordFirstPixelMinus2147483648", kMaxInt, kMinInt, 4),
    recordPattern("recordNoCounters", kMaxInt, kMaxInt - 1, 0),
    variance("varianceCountersOneShort", kMaxInt - 1, kMaxInt),
    variance("varianceNoPattern", kMaxInt, 0),
    decodeRow("decodeRowOutputOfFifteen", kMaxInt, 15),
};

class RefusedExportLimits : public ::testing::TestWithParam<RefusedCall> {};

TEST_P(RefusedExportLimits, RefusedWithoutTouchingAnArray) {
  const RefusedCall& c = GetParam();
  // The sum needs 64 bits: three arrays of 2^31 - 1 elements, one of them of 4-byte words, come to
  // about 12 GiB.
  int64_t footprint = 0;
  for (const ArraySpec& s : c.arrays) footprint += FencedArray::footprint(s.length, s.elementSize);
  // Where the arrays do not fit, they lie at an inaccessible page all the same.
  const bool fits = FencedArray::fitsAddressSpace(footprint);
  // A fresh fake for each case, so the events read below belong to this call alone.
  FakeJni jni;
  // The largest reservation first: on a 32-bit target a gigabyte placed first
  // can split the one hole a larger array fits in.
  std::vector<size_t> bySize(c.arrays.size());
  // Sorting indices instead of the specs lets storage[i] keep matching c.arrays[i], whatever order
  // the reservations are made in.
  for (size_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
  // Compares bytes, not elements: 2^26 words take more room than 2^27 bytes. Arrays of equal size
  // stay in pin order.
  std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) {
    return c.arrays[a].length * static_cast<int64_t>(c.arrays[a].elementSize) >
           c.arrays[b].length * static_cast<int64_t>(c.arrays[b].elementSize);
  });
  std::vector<std::unique_ptr<FencedArray>> storage(c.arrays.size());
  for (size_t i : bySize) {
    const ArraySpec& s = c.arrays[i];
    // Nothing here is ever opened, unlike in the tests of accepted calls, so the pages stay
    // inaccessible.
    storage[i] = std::make_unique<FencedArray>(fits ? s.length : 0, s.elementSize,
                                               FencedArray::Fill::kZeroed);
    ASSERT_TRUE(storage[i]->reserved());
  }
  Arrays arrays;
  for (size_t i = 0; i < c.arrays.size(); ++i) {
    const ArraySpec& s = c.arrays[i];
    // The fake is told the full length even when the storage has length 0, since the export's
    // decision rests on that number. The cast loses nothing: no case has an array longer than 2^31
    // - 1.
    arrays.push_back(
        jni.external(storage[i]->bytes(), s.elementSize, static_cast<jsize>(s.length)));
  }
  EXPECT_EQ(c.call(jni.env(), arrays), c.failure);
  int releases = 0;
  for (const JniEvent& e : jni.events()) {
    if (e.op != JniOp::kRelease) continue;
    ++releases;
    // JNI_ABORT releases an array without copying anything back, which suits a call that wrote
    // nothing.
    EXPECT_EQ(e.mode, JNI_ABORT) << "array " << e.array << " released as if the call had run";
  }
  // Without this count, a call that released nothing would pass the loop above. It also means that
  // an export refusing before it has pinned all its arrays fails here, even if its return value is
  // right.
  EXPECT_EQ(releases, static_cast<int>(c.arrays.size()));
  EXPECT_TRUE(jni.unexpectedCalls().empty());
  EXPECT_TRUE(jni.releaseProblems().empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, RefusedExportLimits, ::testing::ValuesIn(kCalls),
                         caseName<RefusedCall>);

}  // namespace
}  // namespace kelbar::testing
