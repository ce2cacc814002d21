#pragma once
// The scanner's whole-frame 1D path, as kelbar-scan runs it on an upright frame:
// the frame block binarized, rows from the middle outward, each decoded in all
// four formats with the mirrored retry, and a read taken once a second row
// agrees with it.
#include <cstdint>
#include <string>
#include <vector>

namespace kelbar {
namespace bench {

struct LinearPathOptions {
  int32_t rows = 15;        // rows per frame, from the middle outward
  int32_t confirmRows = 2;  // rows that must give the same digits
  int32_t confirmGap = 3;   // pixels at least between the read row and a probe
};

struct LinearRead {
  int32_t format = 0;  // FormatMask value, 0 when nothing was read
  std::string digits;
  int32_t linesDecoded = 0;  // rows handed to decodeRow, probes included
};

// Working storage of the path, kept between frames as the scanner keeps it.
class LinearFramePath {
 public:
  explicit LinearFramePath(const LinearPathOptions& options = LinearPathOptions())
      : options_(options) {}
  LinearRead scan(const uint8_t* luminance, int32_t width, int32_t height);

 private:
  LinearPathOptions options_;
  std::vector<uint8_t> scratch_, row_;
  std::vector<int32_t> matrix_;
};

}  // namespace bench
}  // namespace kelbar
