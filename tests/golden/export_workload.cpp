/*
 * Turns rows, matrices and frames into jobs that call the JNI exports without a Java virtual
 * machine, and reduces each call to a digest. makeExportJobs builds the jobs, each with prefilled
 * arrays and a lambda that picks them by index. ExportJob::run restores the arrays, makes the call
 * and digests the result together with the array bytes. BareJni supplies an environment whose
 * function table works on BareArray objects directly. Some jobs pass arguments meant to be
 * refused, so that path is digested too.
 */
#include "export_workload.h"

#include <algorithm>

#include "digest.h"
#include "jni/exports.h"
#include "oned/upc_ean_reader.h"

namespace kelbar::golden {
namespace {

// A handle here is the address of a BareArray, not a virtual machine's reference, so the cast
// holds only for arrays made for these jobs.
BareArray* bare(jarray a) { return reinterpret_cast<BareArray*>(a); }

jsize JNICALL length(JNIEnv*, jarray a) {
  // The elements are stored as bytes: 12 four-byte floats take 48 bytes and give length 12.
  return static_cast<jsize>(bare(a)->elements.size() / bare(a)->elementSize);
}

// Hands out the array's own storage, so what an export writes lands in the bytes that run digests.
// JNI lets the caller pass a null isCopy, and takes a null result as failure.
template <typename A, typename E>
E* JNICALL pin(JNIEnv*, A a, jboolean* isCopy) {
  if (isCopy) *isCopy = JNI_FALSE;
  BareArray* b = bare(a);
  // An empty array still has a non-null element pointer.
  return reinterpret_cast<E*>(b->elements.empty() ? reinterpret_cast<uint8_t*>(b)
                                                  : b->elements.data());
}

// There is nothing to copy back or free, because pin gave out the storage itself. The mode is
// ignored, so writes stay even if the caller asks to discard them.
template <typename A, typename E>
void JNICALL release(JNIEnv*, A, E*, jint) {}

// The index is the position of the matching add call in the job. The casts are unchecked, so the
// order of the add calls and the indices in the lambda must change together.
jbooleanArray zb(const std::vector<jarray>& a, int i) { return static_cast<jbooleanArray>(a[i]); }
jbyteArray zy(const std::vector<jarray>& a, int i) { return static_cast<jbyteArray>(a[i]); }
jintArray zi(const std::vector<jarray>& a, int i) { return static_cast<jintArray>(a[i]); }
jfloatArray zf(const std::vector<jarray>& a, int i) { return static_cast<jfloatArray>(a[i]); }

using Jobs = std::vector<std::unique_ptr<ExportJob>>;

void addRowJobs(Jobs& jobs, const std::vector<uint8_t>& row) {
  const int32_t n = static_cast<int32_t>(row.size());
  auto reverse =
      std::make_unique<ExportJob>("nativeReverse", [](JNIEnv* env, const std::vector<jarray>& a) {
        Java_com_quorvan_kelbar_common_BitArray_nativeReverse(env, nullptr, zb(a, 0));
        // The export returns nothing, so a constant stands in and the digest rests on the reversed
        // row.
        return int64_t{0};
      });
  reverse->add(row);
  jobs.push_back(std::move(reverse));

  // Starts at the first sample, inside the row and just past its end: 0, 31 and 95 for a row of
  // 95.
  for (int32_t first : {0, n / 3, n}) {
    auto record = std::make_unique<ExportJob>(
        "nativeRecordPattern", [first](JNIEnv* env, const std::vector<jarray>& a) {
          return int64_t{Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern(
              env, nullptr, zb(a, 0), first, zi(a, 1))};
        });
    record->add(row);
    record->add(std::vector<int32_t>(first == 0 ? 0 : 4, 99));  // no counters: refused
    jobs.push_back(std::move(record));
  }

  for (jboolean tryReverse : {JNI_FALSE, JNI_TRUE}) {
    for (size_t outputLength : {16, 15}) {  // 15 is refused
      auto decode = std::make_unique<ExportJob>(
          "nativeDecodeRow", [tryReverse](JNIEnv* env, const std::vector<jarray>& a) {
            return int64_t{Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow(
                env, nullptr, zb(a, 0), kelbar::kAllFormats, tryReverse, zi(a, 1))};
          });
      decode->add(row);
      // The prefill makes entries the export leaves unwritten part of the digest.
      decode->add(std::vector<int32_t>(outputLength, -7));
      jobs.push_back(std::move(decode));
    }
  }
}

void addMatrixJobs(Jobs& jobs, const PackedMatrix& m) {
  // Local copies let the lambdas capture two numbers; naming m inside them would copy the whole
  // matrix into each job.
  const int32_t w = m.width, h = m.height;
  for (int32_t y : {0, h / 2, h}) {  // h is past the last row: refused
    auto row =
        std::make_unique<ExportJob>("nativeGetRow", [=](JNIEnv* env, const std::vector<jarray>& a) {
          Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow(env, nullptr, zi(a, 0), w, h, y,
                                                                zb(a, 1));
          return int64_t{0};
        });
    row->add(m.words);
    // 7 is neither 0 nor 1, so an entry left unwritten differs from either pixel value.
    row->add(std::vector<uint8_t>(w, 7));
    jobs.push_back(std::move(row));
  }
  for (int32_t x : {0, w - 1, -1}) {  // -1 is refused
    auto column = std::make_unique<ExportJob>(
        "nativeGetColumn", [=](JNIEnv* env, const std::vector<jarray>& a) {
          Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn(env, nullptr, zi(a, 0), w, h, x,
                                                                   zb(a, 1));
          return int64_t{0};
        });
    column->add(m.words);
    column->add(std::vector<uint8_t>(h, 7));
    jobs.push_back(std::move(column));
  }
  for (jboolean dense : {JNI_FALSE, JNI_TRUE}) {
    for (size_t outputLength : {12, 11}) {  // 11 is refused
      auto find =
          std::make_unique<ExportJob>("nativeFind", [=](JNIEnv* env, const std::vector<jarray>& a) {
            return int64_t{Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind(
                env, nullptr, w, h, zi(a, 0), dense, zf(a, 1))};
          });
      find->add(m.words);
      find->add(std::vector<float>(outputLength, -1.0f));
      jobs.push_back(std::move(find));
    }
  }
}

void addFrameJobs(Jobs& jobs, const LuminanceFrame& f) {
  const int32_t w = f.width, h = f.height;
  // A line, a column, a mirrored line; and a line one sample too long (refused).
  const int32_t lines[][4] = {
      {w, (h / 2) * w, 1, w}, {h, w / 2, w, h}, {w, w - 1, -1, w}, {w + 1, (h - 1) * w, 1, w + 1}};
  for (const auto& l : lines) {
    const int32_t width = l[0], offset = l[1], stride = l[2];
    auto row = std::make_unique<ExportJob>(
        "nativeBinarizeRow", [=](JNIEnv* env, const std::vector<jarray>& a) {
          Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow(
              env, nullptr, width, zy(a, 0), offset, stride, zb(a, 1));
          return int64_t{0};
        });
    row->add(f.pixels);
    row->add(std::vector<uint8_t>(l[3], 7));
    jobs.push_back(std::move(row));
  }
  // Each row is rounded up to whole words, so a width of 33 takes two.
  const size_t words = static_cast<size_t>((w + 31) / 32) * h;
  for (size_t matrixWords : {words, words - 1}) {  // one word short is refused
    auto image = std::make_unique<
        ExportJob>("nativeBinarizeEntireImage", [=](JNIEnv* env, const std::vector<jarray>& a) {
      Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage(
          env, nullptr, w, h, zy(a, 0), zy(a, 1), zi(a, 2));
      return int64_t{0};
    });
    image->add(f.pixels);
    image->add(std::vector<uint8_t>(static_cast<size_t>(w >> 3) * (h >> 3), 0xEE));
    image->add(std::vector<int32_t>(matrixWords, -1));
    jobs.push_back(std::move(image));
  }
  // The whole frame turned, down and up the rows; and one column too many (refused).
  const int32_t copies[][4] = {
      {w - 1, w, h, w}, {(h - 1) * w + w - 1, -w, h, w}, {w - 1, w, h, w + 1}};
  for (const auto& c : copies) {
    const int32_t offset = c[0], pitch = c[1], width = c[2], height = c[3];
    auto copy =
        std::make_unique<ExportJob>("nativeCopy", [=](JNIEnv* env, const std::vector<jarray>& a) {
          Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy(
              env, nullptr, zy(a, 0), zy(a, 1), offset, pitch, width, height);
          return int64_t{0};
        });
    copy->add(f.pixels);
    copy->add(std::vector<uint8_t>(static_cast<size_t>(width) * height, 0xEE));
    jobs.push_back(std::move(copy));
  }
}

void addVarianceJobs(Jobs& jobs) {
  // Each case pairs counters with a pattern: an exact multiple, two near multiples (5 5 14 5 6 is
  // five times 1 1 3 1 1 with two counters off by one), and a pattern longer than its counters.
  const std::vector<std::vector<int32_t>> cases[] = {{{2, 2, 2}, {1, 1, 1}},
                                                     {{6, 4, 2, 3}, {3, 2, 1, 1}},
                                                     {{5, 5, 14, 5, 6}, {1, 1, 3, 1, 1}},
                                                     {{1}, {1, 1}}};
  for (const auto& c : cases) {
    auto variance = std::make_unique<ExportJob>(
        "nativePatternMatchVariance", [](JNIEnv* env, const std::vector<jarray>& a) {
          return int64_t{Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance(
              env, nullptr, zi(a, 0), zi(a, 1), 122)};
        });
    variance->add(c[0]);
    variance->add(c[1]);
    jobs.push_back(std::move(variance));
  }
}

}  // namespace

BareJni::BareJni() : table_{}, env_{} {
  // The table starts zeroed, so an export that calls a JNI function not set here would jump
  // through a null pointer; add the entry along with such a call.
  table_.GetArrayLength = &length;
  table_.GetBooleanArrayElements = &pin<jbooleanArray, jboolean>;
  table_.GetByteArrayElements = &pin<jbyteArray, jbyte>;
  table_.GetIntArrayElements = &pin<jintArray, jint>;
  table_.GetFloatArrayElements = &pin<jfloatArray, jfloat>;
  table_.ReleaseBooleanArrayElements = &release<jbooleanArray, jboolean>;
  table_.ReleaseByteArrayElements = &release<jbyteArray, jbyte>;
  table_.ReleaseIntArrayElements = &release<jintArray, jint>;
  table_.ReleaseFloatArrayElements = &release<jfloatArray, jfloat>;
  // The environment points into this object, so it is usable only while the object stays alive at
  // this address.
  env_.functions = &table_;
}

uint64_t ExportJob::run(JNIEnv* env) {
  // Exports such as nativeReverse change their arrays in place; without this reset a second run
  // would start from the first one's output and give another digest.
  for (auto& a : arrays_) std::copy(a->initial.begin(), a->initial.end(), a->elements.begin());
  const int64_t result = call_(env, handles_);
  Digest d;
  d.word(static_cast<uint32_t>(result));
  // Input arrays are digested as well, so an export that alters one changes the value.
  for (const auto& a : arrays_)
    d.bytes(a->elements.data(), static_cast<int64_t>(a->elements.size()));
  return d.value();
}

Jobs makeExportJobs(const Inputs& in) {
  Jobs jobs;
  for (const auto& row : in.rows) addRowJobs(jobs, row);
  for (const auto& m : in.matrices) addMatrixJobs(jobs, m);
  for (const auto& f : in.frames) addFrameJobs(jobs, f);
  // These jobs depend on no input, so they are added once, even when the input lists are empty.
  addVarianceJobs(jobs);
  return jobs;
}

}  // namespace kelbar::golden
