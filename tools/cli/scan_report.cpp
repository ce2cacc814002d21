/*
 * Puts the result of a scan into words, as plain lines or as JSON built by joining strings. The
 * small helpers each return one complete JSON value, and describeJson nests them, with jsonList
 * applying one helper to a whole vector. Text values go through quoted, which keeps the output
 * valid whatever bytes a file name holds. passName and directionName give the wording shared by
 * the plain and JSON reports and the overlay captions, so a change there shows in all of them,
 * except that JSON gives the direction as a number.
 */
#include "tools/cli/scan_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kelbar::tools {

using namespace scan;
namespace {

// The length of the well-formed UTF-8 sequence that starts text[i] (RFC 3629:
// no overlong forms, no surrogates, nothing beyond U+10FFFF), 0 when none does.
size_t utf8Length(const std::string& text, size_t i) {
  // char may be signed; without the cast a byte such as 0xC3 would compare as negative.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  // Four lead bytes narrow this range. After 0xE0 and 0xF0 a lower second byte would be an
  // overlong form, after 0xED a higher one a surrogate, and after 0xF4 a higher one would pass
  // U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes land here, and so do 0xC0 and 0xC1, which could start nothing but
    // overlong forms.
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end of the text gives 0 before its
  // missing bytes are looked at.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// A JSON string holds valid UTF-8 only, so a file name's bytes that are not
// part of a UTF-8 character are written as the character of their Latin-1
// reading (\u00XX), as are control characters.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : utf8Length(text, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || length == 0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out.append(text, i, length);
    }
    i += length == 0 ? 1 : length;
  }
  return out + "\"";
}

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string centreJson(const FinderCentre& c) {
  return "{\"x\": " + number(c.x) + ", \"y\": " + number(c.y) +
         ", \"moduleSize\": " + number(c.moduleSize) +
         ", \"confirmations\": " + number(c.confirmations) + "}";
}

std::string qrJson(const QrGeometry& q) {
  std::string out = "{\"topLeft\": " + centreJson(q.topLeft) +
                    ", \"topRight\": " + centreJson(q.topRight) +
                    ", \"bottomLeft\": " + centreJson(q.bottomLeft) +
                    ", \"moduleSize\": " + number(q.moduleSize) +
                    ", \"dimension\": " + std::to_string(q.dimension) +
                    ", \"version\": " + std::to_string(q.version);
  // The key is present only for a triple that was turned down, so a reader can test for the key
  // itself.
  if (!q.plausible) out += ", \"rejection\": " + quoted(q.rejection);
  return out + "}";
}

std::string qrReadJson(const QrRead& r) {
  std::string out = qrJson(r.geometry);
  // Takes off the closing brace to add one more key. This relies on qrJson ending with exactly
  // that brace.
  out.pop_back();
  return out + ", \"pass\": " + quoted(passName(r.pass, LineSource::kMatrix, r.inverted)) + "}";
}

std::string point(float x, float y) { return "[" + number(x) + ", " + number(y) + "]"; }

std::string readJson(const LinearRead& r) {
  std::string out =
      "{\"format\": " + quoted(formatName(r.format)) + ", \"digits\": " + quoted(r.digits) +
      ", \"pass\": " + quoted(passName(r.pass, r.source, r.inverted)) +
      ", \"direction\": " + number(r.degrees) + ", \"start\": " + point(r.startX, r.startY) +
      ", \"end\": " + point(r.endX, r.endY) + ", \"module\": " + number(r.module) +
      ", \"agreeingLines\": " + std::to_string(r.agreeingLines) +
      ", \"spread\": " + number(r.spread);
  // A read without a reason leaves the key out, so accepted and unconfirmed reads can share this
  // function.
  if (!r.rejection.empty()) out += ", \"rejection\": " + quoted(r.rejection);
  return out + "}";
}

std::string passLinesJson(const PassLines& p) {
  // PassLines does not record inversion, so the name is asked for without it.
  return "{\"pass\": " + quoted(passName(p.pass, p.source, false)) +
         ", \"lines\": " + std::to_string(p.lines) + "}";
}

// item turns one element into a std::string. An empty vector gives "[]", and the separator goes
// before each element but the first, so none trails.
template <typename T, typename F>
std::string jsonList(const std::vector<T>& items, F item) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + item(items[i]);
  return out + "]";
}

std::string plainPoint(float x, float y) { return "(" + number(x) + ", " + number(y) + ")"; }

}  // namespace

// Suffixes come in a fixed order: kLuminance with stretched and inverted set gives "row binarizer,
// stretched, inverted". A new LineSource needs a case here, or its name starts out empty.
std::string passName(const PassKind& pass, LineSource source, bool inverted) {
  std::string name;
  switch (source) {
    case LineSource::kMatrix: name = "block binarizer"; break;
    case LineSource::kLuminance: name = "row binarizer"; break;
    case LineSource::kSharpened: name = "row binarizer on sharpened luminance"; break;
    case LineSource::kFine: name = "row binarizer at half-pixel steps"; break;
  }
  if (pass.stretched) name += ", stretched";
  if (pass.smoothed) name += ", smoothed";
  if (inverted) name += ", inverted";
  return name;
}

std::string directionName(float degrees) {
  // The comparison is exact, so 89.5 is "lines at 89.5 degrees" and not columns. %g drops trailing
  // zeros: 45 prints as 45, 22.5 as 22.5.
  if (degrees == 0) return "rows";
  if (degrees == 90) return "columns";
  char text[32];
  std::snprintf(text, sizeof text, "lines at %g degrees", degrees);
  return text;
}

// Searches the groups found so far for each line, which keeps them in order of first use. A group
// is a pair of pass and source, so the same source on a smoothed copy counts apart.
std::vector<PassLines> linesByPass(const FrameScan& scan) {
  std::vector<PassLines> out;
  for (const ScannedLine& l : scan.lines) {
    auto it = std::find_if(out.begin(), out.end(), [&](const PassLines& p) {
      return p.pass == l.pass && p.source == l.source;
    });
    if (it == out.end()) {
      out.push_back({l.pass, l.source, 0});
      // push_back may move the elements and make the old iterator invalid, so it is taken anew.
      it = out.end() - 1;
    }
    // A new group starts at 0 and is counted here like an old one.
    ++it->lines;
  }
  return out;
}

// 1D symbols come before QR symbols, as in drawOverlay, so the first line here belongs to caption
// 1 there.
std::vector<std::string> describeSymbols(const std::string& file, const FrameScan& scan) {
  std::vector<std::string> lines;
  for (const LinearRead& r : scan.symbols) {
    lines.push_back(file + ": " + formatName(r.format) + " " + r.digits + " from " +
                    plainPoint(r.startX, r.startY) + " to " + plainPoint(r.endX, r.endY) + ", " +
                    directionName(r.degrees) + ", " + passName(r.pass, r.source, r.inverted) +
                    ", " + std::to_string(r.agreeingLines) + " lines agree");
  }
  // A finder triple that is not plausible can be among these; its line then ends with the reason.
  for (const QrRead& read : scan.qrSymbols) {
    const QrGeometry& q = read.geometry;
    lines.push_back(file + ": QR finder patterns top-left " + plainPoint(q.topLeft.x, q.topLeft.y) +
                    " top-right " + plainPoint(q.topRight.x, q.topRight.y) + " bottom-left " +
                    plainPoint(q.bottomLeft.x, q.bottomLeft.y) + ", module " +
                    number(q.moduleSize) + " px, " + std::to_string(q.dimension) + " x " +
                    std::to_string(q.dimension) + " modules (version " + std::to_string(q.version) +
                    ")" + (read.inverted ? ", inverted" : "") +
                    (q.plausible ? "" : ", not a plausible symbol: " + q.rejection));
  }
  return lines;
}

// With QR symbols alone the result is empty, although the scan did find something.
std::vector<std::string> rawSymbols(const FrameScan& scan) {
  std::vector<std::string> lines;
  for (const LinearRead& r : scan.symbols) lines.push_back(r.digits);
  return lines;
}

// Gives, for example, "a.png: nothing found (line stretches decoded: 120 block binarizer, 40 row
// binarizer; smoothed copy tried)". It does not look at scan.found(), so the caller decides when
// the sentence is true.
std::string describeNothingFound(const std::string& file, const FrameScan& scan) {
  std::ostringstream out;
  out << file << ": nothing found (line stretches decoded:";
  const std::vector<PassLines> passes = linesByPass(scan);
  if (passes.empty()) out << " none";
  for (size_t i = 0; i < passes.size(); ++i) {
    // The text before it ends in a colon without a space, so the first entry brings its own.
    out << (i ? ", " : " ") << passes[i].lines << " "
        << passName(passes[i].pass, passes[i].source, false);
  }
  for (const LinearRead& r : scan.unconfirmed) {
    out << "; " << formatName(r.format) << " " << r.digits << " turned down: " << r.rejection;
  }
  for (const QrGeometry& q : scan.rejectedQr) out << "; finder triple rejected: " << q.rejection;
  if (scan.stretchTried) out << "; contrast-stretched copy tried";
  if (scan.smoothTried) out << "; smoothed copy tried";
  out << ")";
  return out.str();
}

// The lists are written even when empty, as [], so each key is there for every picture. A negative
// dynamicRange or noise stands for a value not measured.
std::string describeJson(const std::string& file, int32_t width, int32_t height,
                         const FrameScan& scan) {
  return "{\"file\": " + quoted(file) + ", \"width\": " + std::to_string(width) +
         ", \"height\": " + std::to_string(height) +
         ", \"found\": " + (scan.found() ? "true" : "false") +
         ", \"symbols\": " + jsonList(scan.symbols, readJson) +
         ", \"qrSymbols\": " + jsonList(scan.qrSymbols, qrReadJson) +
         ", \"unconfirmed\": " + jsonList(scan.unconfirmed, readJson) +
         ", \"rejectedQr\": " + jsonList(scan.rejectedQr, qrJson) +
         ", \"linesRead\": " + jsonList(linesByPass(scan), passLinesJson) +
         ", \"barCells\": " + std::to_string(scan.barCells) + ", \"dynamicRange\": " +
         (scan.dynamicRange < 0 ? "null" : std::to_string(scan.dynamicRange)) +
         ", \"noise\": " + (scan.noise < 0 ? "null" : number(scan.noise)) +
         ", \"stretchTried\": " + (scan.stretchTried ? "true" : "false") +
         ", \"smoothTried\": " + (scan.smoothTried ? "true" : "false") + "}";
}

// Has no "found" key; a reader tells a failed picture from one without symbols by the "error" key.
std::string describeJsonError(const std::string& file, const std::string& error) {
  return "{\"file\": " + quoted(file) + ", \"error\": " + quoted(error) + "}";
}

}  // namespace kelbar::tools
