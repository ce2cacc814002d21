/*
 * Turns what a reader reported for one photo into a verdict: two flags for the 1D values, two
 * counts for the QR triples. scoreLinear normalises only the label, so the values must have gone
 * through comparableDigits first. scoreTriples asks locates which boxes each triple fits, then
 * pairs them one to one.
 */
#include "tools/yardstick/photo_scoring.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "oned/upc_ean_reader.h"
#include "tools/corpus/check_digit.h"

namespace kelbar::tools {

std::string comparableDigits(int32_t format, const std::string& digits) {
  // The check digit is set aside for the expansion and put back after it: 01234565 becomes
  // 0012345000065. A UPC-E value of 12 digits counts as already expanded and only gains the 0
  // below.
  if (format == kFormatUpcE && digits.size() == 8)
    return "0" + upcEToUpcA(digits.substr(0, 7)) + digits[7];
  return (format == kFormatUpcA || format == kFormatUpcE) && digits.size() == 12 ? "0" + digits
                                                                                 : digits;
}

LinearVerdict scoreLinear(const Photo& photo, const std::vector<std::string>& values) {
  LinearVerdict v;
  if (photo.linear == Photo::Linear::kNone) {
    v.misread = !values.empty();
  } else if (photo.linear == Photo::Linear::kLabelled) {
    const std::string wanted = comparableDigits(photo.format, photo.digits);
    // Both flags can end up true, when one value matches and another differs.
    for (const std::string& value : values) (value == wanted ? v.read : v.misread) = true;
  }
  return v;
}

bool locates(const Triple& t, const QrBox& b) {
  // A 200 px box grows by 10 px; a 60 px one by 4, since 5 % would be only 3.
  const double grow = std::max(4.0, 0.05 * std::max(b.x1 - b.x0, b.y1 - b.y0));
  for (int k = 0; k < 3; ++k) {
    if (t.x[k] < b.x0 - grow || t.x[k] > b.x1 + grow || t.y[k] < b.y0 - grow ||
        t.y[k] > b.y1 + grow)
      return false;
  }
  const double shorter = std::min(b.x1 - b.x0, b.y1 - b.y0);
  for (int k = 1; k < 3; ++k) {
    if (std::hypot(t.x[k] - t.x[0], t.y[k] - t.y[0]) < 0.35 * shorter) return false;
  }
  return true;
}

QrVerdict scoreTriples(const std::vector<Triple>& triples, const std::vector<QrBox>& boxes) {
  std::vector<std::vector<size_t>> fits(triples.size());
  for (size_t t = 0; t < triples.size(); ++t) {
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (locates(triples[t], boxes[b])) fits[t].push_back(b);
    }
  }
  // Augmenting paths: a triple takes a free box, or one whose triple can move on.
  std::vector<int64_t> owner(boxes.size(), -1);
  std::vector<char> seen;
  std::function<bool(size_t)> augment = [&](size_t t) {
    for (size_t b : fits[t]) {
      if (seen[b]) continue;
      seen[b] = 1;
      // seen marks a box before the recursion, so a search tries each box once and must end. If
      // triple 0 holds box 0 and triple 1 fits only that box, triple 0 moves to box 1 when it can.
      if (owner[b] < 0 || augment(static_cast<size_t>(owner[b]))) {
        owner[b] = static_cast<int64_t>(t);
        return true;
      }
    }
    return false;
  };
  QrVerdict v;
  for (size_t t = 0; t < triples.size(); ++t) {
    seen.assign(boxes.size(), 0);
    if (augment(t)) ++v.located;
  }
  v.bad = static_cast<int32_t>(triples.size()) - v.located;
  return v;
}

}  // namespace kelbar::tools
