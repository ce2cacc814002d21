/*
 * Writes and reads the tab-separated lines that say which symbols a frame holds, and judges a
 * reader's results against them. labelLines and loadLabels mirror each other through one word
 * table and one point format, so a column changed in one has to change in the other. Both judges
 * start with every labelled symbol missed, compare each result with all of the frame's symbols,
 * and list a result that fits none as a misread. judgeScan also weighs position, while
 * judgeDecoded goes by type and content alone.
 */
#include "tools/corpus/labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "oned/upc_ean_reader.h"
#include "tools/corpus/check_digit.h"

namespace kelbar::tools {

using namespace scan;
namespace {

struct FormatWord {
  int32_t format;
  const char* word;
};
constexpr FormatWord kFormatWords[] = {
    {kFormatEan13, "ean13"}, {kFormatUpcA, "upca"}, {kFormatEan8, "ean8"}, {kFormatUpcE, "upce"}};

std::string points(const float (*p)[2], int32_t count) {
  std::string text;
  for (int32_t k = 0; k < count; ++k) {
    char pair[48];
    std::snprintf(pair, sizeof pair, "%s%.2f,%.2f", k ? "," : "", p[k][0], p[k][1]);
    text += pair;
  }
  return text;
}

// Returns false unless the text holds exactly count pairs, possibly after writing some of them.
// The comma starts out as ',' so that the first pair, which has none in front, passes the same
// test.
bool parsePoints(const std::string& text, float (*p)[2], int32_t count) {
  std::istringstream in(text);
  for (int32_t k = 0; k < count; ++k) {
    char comma = ',';
    if (k > 0 && !(in >> comma)) return false;
    if (comma != ',' || !(in >> p[k][0] >> comma >> p[k][1]) || comma != ',') return false;
  }
  return in.peek() == std::char_traits<char>::eof();
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Distance from a point to a convex quadrilateral (0 inside).
float distanceToQuad(float x, float y, const float (*q)[2]) {
  bool inside = true;
  float sign = 0;
  float nearest = INFINITY;
  for (int32_t k = 0; k < 4; ++k) {
    const float* a = q[k];
    const float* b = q[(k + 1) % 4];
    const float ex = b[0] - a[0], ey = b[1] - a[1];
    const float cross = ex * (y - a[1]) - ey * (x - a[0]);
    if (cross != 0) {
      // The first side that the point is not in line with sets the sign, so the corners may run
      // clockwise or anticlockwise.
      if (sign == 0) sign = cross;
      if ((cross > 0) != (sign > 0)) inside = false;
    }
    const float length2 = ex * ex + ey * ey;
    // Clamping t keeps the nearest point on the side itself, so beyond a corner the distance is to
    // that corner. A side of zero length counts as a point.
    const float t =
        length2 > 0 ? std::clamp(((x - a[0]) * ex + (y - a[1]) * ey) / length2, 0.0f, 1.0f) : 0;
    nearest = std::fmin(nearest, std::hypot(x - a[0] - t * ex, y - a[1] - t * ey));
  }
  return inside ? 0 : nearest;
}

// Whether a 1D read names the labelled symbol: EAN-13 and UPC-A are one family
// (a UPC-A is the EAN-13 with a leading 0), and a reader may report a UPC-E as the
// EAN-13 of the UPC-A number it stands for.
bool sameLinear(const SymbolLabel& s, int32_t format, const std::string& digits) {
  if (s.qr) return false;
  const bool upcEan = format == kFormatEan13 || format == kFormatUpcA;
  if (upcEan && s.format == kFormatUpcE && s.text.size() == 8) {
    // A UPC-E shares its check digit with the UPC-A number it stands for, so the digit is carried
    // over: the label 04252614 stands for 042100005264 and matches the EAN-13 0042100005264.
    return normalizedDigits(format, digits) == "0" + upcEToUpcA(s.text.substr(0, 7)) + s.text[7];
  }
  const bool family =
      upcEan ? (s.format == kFormatEan13 || s.format == kFormatUpcA) : s.format == format;
  return family && normalizedDigits(format, digits) == normalizedDigits(s.format, s.text);
}

// A 1D read crosses its symbol when the middle of its span lies within two
// modules (and two pixels) of the symbol's outline.
bool crosses(const SymbolLabel& s, const LinearRead& r) {
  const float x = (r.startX + r.endX) / 2.0f, y = (r.startY + r.endY) / 2.0f;
  return distanceToQuad(x, y, s.outline) <= 2 * s.modulePixels + 2;
}

// The enum's values do not run from worst to best, so the ranking is spelled out: read, then
// imprecise, then missed.
Outcome better(Outcome a, Outcome b) {
  if (a == Outcome::kRead || b == Outcome::kRead) return Outcome::kRead;
  return a == Outcome::kImprecise || b == Outcome::kImprecise ? Outcome::kImprecise
                                                              : Outcome::kMissed;
}

// How a finder triple fits a labelled QR symbol: kMissed for not at all.
Outcome fitCentres(const SymbolLabel& s, const float (*reported)[2]) {
  auto nearest = [](const float* p, const float(*set)[2]) {
    float best = INFINITY;
    for (int32_t k = 0; k < 3; ++k)
      best = std::fmin(best, std::hypot(p[0] - set[k][0], p[1] - set[k][1]));
    return best;
  };
  bool allNear = true;
  for (int32_t k = 0; k < 3; ++k) {
    // Each reported centre needs some true one nearby, in whatever order they come. With modules
    // of 4 pixels, one that is 13 pixels off rules the symbol out.
    if (nearest(reported[k], s.centres) > 3 * s.modulePixels) return Outcome::kMissed;
    // The opposite direction catches three reports crowded around one finder: each is near a true
    // centre, but the other two true centres have none, so the fit is only imprecise.
    allNear = allNear && nearest(s.centres[k], reported) <= s.modulePixels;
  }
  return allNear ? Outcome::kRead : Outcome::kImprecise;
}

}  // namespace

bool FrameLabel::has(bool qr) const {
  return std::any_of(symbols.begin(), symbols.end(),
                     [&](const SymbolLabel& s) { return s.qr == qr; });
}

std::string labelHeader() {
  return "file\tclass\tlevel\twidth\theight\tformat\ttext\tmodule_px\toutline\tcentres";
}

std::string labelLines(const FrameLabel& f) {
  std::ostringstream head;
  head << f.file << '\t' << f.group << '\t' << f.level << '\t' << f.width << '\t' << f.height;
  if (f.symbols.empty()) return head.str() + "\t-\t-\t0\t-\t-\n";
  std::string lines;
  for (const SymbolLabel& s : f.symbols) {
    const char* word = "qr";
    for (const FormatWord& w : kFormatWords) {
      if (!s.qr && w.format == s.format) word = w.word;
    }
    std::ostringstream line;
    line << head.str() << '\t' << word << '\t' << s.text << '\t' << s.modulePixels << '\t'
         << points(s.outline, 4) << '\t' << (s.qr ? points(s.centres, 3) : "-") << '\n';
    lines += line.str();
  }
  return lines;
}

// Adds to frames without clearing it. On failure error says where, and the frames read up to there
// stay in the vector.
bool loadLabels(const std::string& path, std::vector<FrameLabel>& frames, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  std::getline(in, line);  // header
  for (int32_t number = 2; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const std::vector<std::string> f = splitTabs(line);
    if (f.size() != 10) {
      error = where + "expected 10 tab-separated fields";
      return false;
    }
    FrameLabel frame;
    frame.file = f[0];
    frame.group = f[1];
    char* end = nullptr;
    frame.level = std::strtof(f[2].c_str(), &end);
    frame.width = std::atoi(f[3].c_str());
    frame.height = std::atoi(f[4].c_str());
    if (frame.file.empty() || frame.width <= 0 || frame.height <= 0 || *end != '\0') {
      error = where + "malformed file, level or size";
      return false;
    }
    // Only the last frame is compared, so a file name that returns after another frame starts a
    // second entry.
    if (frames.empty() || frames.back().file != frame.file) {
      frames.push_back(frame);
    } else if (frames.back().symbols.empty() || frame.group != frames.back().group) {
      error = where + "a frame's lines disagree";
      return false;
    }
    if (f[5] == "-") {
      if (!frames.back().symbols.empty()) {
        error = where + "a frame without a symbol has one line";
        return false;
      }
      continue;
    }
    SymbolLabel s;
    s.qr = f[5] == "qr";
    for (const FormatWord& w : kFormatWords) {
      if (f[5] == w.word) s.format = w.format;
    }
    s.text = f[6];
    s.modulePixels = std::strtof(f[7].c_str(), &end);
    // The centres are parsed just for a QR symbol, since a 1D line holds "-" there. By now end
    // refers to the module size, not the level.
    if ((!s.qr && s.format == 0) || s.text.empty() || s.modulePixels <= 0 || *end != '\0' ||
        !parsePoints(f[8], s.outline, 4) || (s.qr && !parsePoints(f[9], s.centres, 3))) {
      error = where + "malformed symbol";
      return false;
    }
    frames.back().symbols.push_back(s);
  }
  return true;
}

std::string describe(const SymbolLabel& s) {
  return (s.qr ? std::string("QR") : std::string(formatName(s.format))) + " " + s.text;
}

int32_t FrameVerdict::count(Outcome outcome) const {
  return static_cast<int32_t>(std::count(symbols.begin(), symbols.end(), outcome));
}

// A UPC-A 036000291452 becomes 0036000291452, the same string as its EAN-13 reading; other formats
// pass through unchanged.
std::string normalizedDigits(int32_t format, const std::string& digits) {
  return format == kFormatUpcA ? "0" + digits : digits;
}

FrameVerdict judgeScan(const FrameLabel& frame, const FrameScan& scan) {
  FrameVerdict v;
  v.symbols.assign(frame.symbols.size(), Outcome::kMissed);
  for (const LinearRead& r : scan.symbols) {
    bool known = false;
    for (size_t k = 0; k < frame.symbols.size(); ++k) {
      // The loop goes on after a match, so when two symbols carry the same digits, one read marks
      // the symbol it crosses as read and the other as at least imprecise.
      if (!sameLinear(frame.symbols[k], r.format, r.digits)) continue;
      known = true;
      // better keeps an earlier read from being lowered by a later one that falls off the symbol.
      v.symbols[k] =
          better(v.symbols[k], crosses(frame.symbols[k], r) ? Outcome::kRead : Outcome::kImprecise);
    }
    if (!known) v.misreads.push_back(std::string(formatName(r.format)) + " " + r.digits);
  }
  for (const QrRead& read : scan.qrSymbols) {
    const QrGeometry& q = read.geometry;
    const float centres[3][2] = {
        {q.topLeft.x, q.topLeft.y}, {q.topRight.x, q.topRight.y}, {q.bottomLeft.x, q.bottomLeft.y}};
    bool known = false;
    for (size_t k = 0; k < frame.symbols.size(); ++k) {
      if (!frame.symbols[k].qr) continue;
      const Outcome fit = fitCentres(frame.symbols[k], centres);
      known = known || fit != Outcome::kMissed;
      v.symbols[k] = better(v.symbols[k], fit);
    }
    if (!known) v.misreads.push_back("QR finder triple at " + points(centres, 3));
  }
  return v;
}

FrameVerdict judgeDecoded(const FrameLabel& frame, const std::vector<DecodedSymbol>& decoded) {
  FrameVerdict v;
  v.symbols.assign(frame.symbols.size(), Outcome::kMissed);
  for (const DecodedSymbol& d : decoded) {
    bool known = false;
    for (size_t k = 0; k < frame.symbols.size(); ++k) {
      const SymbolLabel& s = frame.symbols[k];
      // Without positions to compare, one result marks each label with the same content as read. A
      // 1D type with format 0 matches nothing and becomes a misread.
      const bool match =
          d.qr ? s.qr && s.text == d.text : d.format != 0 && sameLinear(s, d.format, d.text);
      if (!match) continue;
      known = true;
      v.symbols[k] = Outcome::kRead;
    }
    if (!known) v.misreads.push_back(d.type + " " + d.text);
  }
  return v;
}

}  // namespace kelbar::tools
