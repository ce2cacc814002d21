#pragma once
// How kelbar-scan tells what it read: a line per symbol, the digits alone, or
// a JSON object per picture; and what it tried where it found nothing.
#include <string>
#include <vector>

#include "scan/scanner.h"

namespace kelbar::tools {

// How a pass is named in the reports and the overlay: the line source, the copy
// of the frame, and whether black and white were exchanged.
std::string passName(const scan::PassKind& pass, scan::LineSource source, bool inverted);

// The name of a scan direction: rows, columns, or lines at so many degrees.
std::string directionName(float degrees);

// The line stretches a scan decoded, counted by pass and source, in the order
// the scan first used them.
struct PassLines {
  scan::PassKind pass;
  scan::LineSource source = scan::LineSource::kMatrix;
  int32_t lines = 0;
};
std::vector<PassLines> linesByPass(const scan::FrameScan& scan);

// A line per symbol, "FILE: EAN-13 DIGITS from ..." and "FILE: QR finder patterns ...".
std::vector<std::string> describeSymbols(const std::string& file, const scan::FrameScan& scan);
// The digits of each 1D symbol, a line each; a QR symbol, located but not
// decoded, has no data and no line.
std::vector<std::string> rawSymbols(const scan::FrameScan& scan);
// What a scan that found nothing tried: "FILE: nothing found (line stretches ...)".
std::string describeNothingFound(const std::string& file, const scan::FrameScan& scan);
// Values the scan did not measure are null.
std::string describeJson(const std::string& file, int32_t width, int32_t height,
                         const scan::FrameScan& scan);
std::string describeJsonError(const std::string& file, const std::string& error);

}  // namespace kelbar::tools
