#pragma once
// The exports as forms of their workers: each call goes through the entry layer
// with a fake JNIEnv whose arrays are the FencedArrays themselves, so the
// extent checks see their real lengths and the workers their real memory.
#include <cstdint>

#include "forms.h"

namespace kelbar::testing {

int64_t exportCopy(const CopyArgs& a);
int64_t exportBinarizeRow(const RowBinarizerArgs& a);
int64_t exportBinarizeEntireImage(const BlockBinarizerArgs& a);
int64_t exportReverse(const ReverseArgs& a);
int64_t exportGetRow(const MatrixRowArgs& a);
int64_t exportGetColumn(const MatrixColumnArgs& a);
int64_t exportFind(const FinderArgs& a);
int64_t exportRecordPattern(const RecordPatternArgs& a);
int64_t exportPatternMatchVariance(const VarianceArgs& a);
int64_t exportDecodeRow(const DecodeRowArgs& a);

}  // namespace kelbar::testing
