#pragma once
// The reads a scan turned down, each symbol once per reason.
#include <algorithm>
#include <utility>

#include "scan/scanner.h"

namespace kelbar::scan {

// Keeps a read turned down, with the reason, unless the same symbol was turned
// down for the same reason already.
inline void addTurnedDown(FrameScan& scan, LinearRead read, const char* why) {
  read.rejection = why;
  const bool seen =
      std::any_of(scan.unconfirmed.begin(), scan.unconfirmed.end(), [&](const LinearRead& r) {
        return r.format == read.format && r.digits == read.digits && r.rejection == read.rejection;
      });
  if (!seen) scan.unconfirmed.push_back(std::move(read));
}

}  // namespace kelbar::scan
