#pragma once
// Location of the three finder patterns of a QR Code in a PackedBitMatrix.
#include <cstdint>

namespace kelbar {

// The result of findFinderPatterns: three centres of four floats each.
constexpr int32_t kFinderResultCentres = 3;
constexpr int32_t kFinderCentreFloats = 4;
constexpr int32_t kFinderResultFloats = kFinderResultCentres * kFinderCentreFloats;
// The floats of one centre, in this order.
constexpr int32_t kCentreX = 0;
constexpr int32_t kCentreY = 1;
constexpr int32_t kCentreModuleSize = 2;
constexpr int32_t kCentreConfirmations = 3;

// Scans the matrix for finder patterns; on success writes the three selected
// centres as {x, y, moduleSize, confirmations} into output[0 .. 11] and
// returns true. On failure output is not written.
// Takes each scanned row's runs from the positions of its colour changes,
// found a word at a time, so that a row costs in proportion to its edges.
bool findFinderPatterns(int32_t width, int32_t height, const int32_t* bits, bool denseScan,
                        float* output);

// The same scan, pixel by pixel: the definition findFinderPatterns is held to.
bool findFinderPatternsScalar(int32_t width, int32_t height, const int32_t* bits, bool denseScan,
                              float* output);

// The rows the scan measures, in scan order (the same for both forms): writes
// the first `capacity` into rows[] and returns how many there are. For the
// benchmarks, which compare the scan with measuring only those rows' runs.
int32_t finderScanRows(int32_t width, int32_t height, const int32_t* bits, bool denseScan,
                       int32_t* rows, int32_t capacity);

}  // namespace kelbar
