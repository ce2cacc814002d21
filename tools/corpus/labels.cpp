#include "tools/corpus/labels.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "oned/upc_ean_reader.h"

namespace kelbar::tools {
namespace {

const char* kindName(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::kLinear: return "1d";
    case SymbolKind::kQr: return "qr";
    default: return "none";
  }
}

}  // namespace

std::string labelHeader() {
  return "file\tclass\tlevel\tkind\tformat\ttext\tmodule_px\tqr_dimension\tcentres\twidth\theight";
}

std::string labelLine(const Label& l) {
  std::ostringstream out;
  out << l.file << '\t' << l.group << '\t' << l.level << '\t' << kindName(l.kind) << '\t'
      << l.format << '\t' << (l.text.empty() ? "-" : l.text) << '\t' << l.modulePixels << '\t'
      << l.qrDimension << '\t';
  if (l.kind == SymbolKind::kQr) {
    char text[128];
    std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", l.centres[0][0],
                  l.centres[0][1], l.centres[1][0], l.centres[1][1], l.centres[2][0],
                  l.centres[2][1]);
    out << text;
  } else {
    out << '-';
  }
  out << '\t' << l.width << '\t' << l.height;
  return out.str();
}

bool loadLabels(const std::string& path, std::vector<Label>& labels, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  std::getline(in, line);  // header
  for (int number = 2; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    Label l;
    std::string kind, centres;
    if (!(fields >> l.file >> l.group >> l.level >> kind >> l.format >> l.text >> l.modulePixels >>
          l.qrDimension >> centres >> l.width >> l.height)) {
      error = path + ":" + std::to_string(number) + ": malformed label";
      return false;
    }
    l.kind = kind == "1d"   ? SymbolKind::kLinear
             : kind == "qr" ? SymbolKind::kQr
                            : SymbolKind::kNone;
    if (l.text == "-") l.text.clear();
    if (l.kind == SymbolKind::kQr &&
        std::sscanf(centres.c_str(), "%f,%f,%f,%f,%f,%f", &l.centres[0][0], &l.centres[0][1],
                    &l.centres[1][0], &l.centres[1][1], &l.centres[2][0], &l.centres[2][1]) != 6) {
      error = path + ":" + std::to_string(number) + ": malformed centres";
      return false;
    }
    labels.push_back(l);
  }
  return true;
}

std::string normalizedDigits(int32_t format, const std::string& digits) {
  return format == kFormatUpcA ? "0" + digits : digits;
}

Verdict judgeLinear(const Label& label, int32_t format, const std::string& digits) {
  if (label.kind != SymbolKind::kLinear) return Verdict::kMisread;
  const bool sameFamily = (format == kFormatEan13 || format == kFormatUpcA)
                              ? (label.format == kFormatEan13 || label.format == kFormatUpcA)
                              : format == label.format;
  return sameFamily &&
                 normalizedDigits(format, digits) == normalizedDigits(label.format, label.text)
             ? Verdict::kRead
             : Verdict::kMisread;
}

Verdict judgeCentres(const Label& label, const float centres[3][2]) {
  if (label.kind != SymbolKind::kQr) return Verdict::kMisread;
  auto nearest = [](const float p[2], const float(*set)[2]) {
    float best = INFINITY;
    for (int k = 0; k < 3; ++k)
      best = std::fmin(best, std::hypot(p[0] - set[k][0], p[1] - set[k][1]));
    return best;
  };
  bool allNear = true;
  for (int k = 0; k < 3; ++k) {
    if (nearest(centres[k], label.centres) > 3 * label.modulePixels) return Verdict::kMisread;
    allNear = allNear && nearest(label.centres[k], centres) <= label.modulePixels;
  }
  return allNear ? Verdict::kRead : Verdict::kImprecise;
}

Verdict judgeScan(const Label& label, const FrameScan& scan, std::string* why) {
  Verdict verdict = Verdict::kMissed;
  for (const LinearRead& r : scan.symbols) {
    const Verdict v = judgeLinear(label, r.format, r.digits);
    if (v == Verdict::kMisread) {
      if (why) *why = std::string(formatName(r.format)) + " " + r.digits;
      return v;
    }
    verdict = v;
  }
  for (const QrRead& read : scan.qrSymbols) {
    const QrGeometry& q = read.geometry;
    const float centres[3][2] = {
        {q.topLeft.x, q.topLeft.y}, {q.topRight.x, q.topRight.y}, {q.bottomLeft.x, q.bottomLeft.y}};
    const Verdict v = judgeCentres(label, centres);
    if (v == Verdict::kMisread) {
      if (why) *why = "QR finder triple where there is none";
      return v;
    }
    if (verdict == Verdict::kMissed || v != Verdict::kRead) verdict = v;
  }
  return verdict;
}

}  // namespace kelbar::tools
