/*
 * Loads the two label tables of a photo folder and joins them by file name into one list.
 * readTable checks a table and yields its rows as named columns; loadPhotoSet turns the 1D rows
 * into photos first, then adds the QR boxes that parseBox reads. The first problem ends the load,
 * and photos may by then hold the entries made so far.
 */
#include "tools/yardstick/photo_set.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "oned/upc_ean_reader.h"

namespace kelbar::tools {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  // getline reports no field after a final separator, so the empty last column is added here: "a,"
  // gives "a" and "". Empty text gives no fields.
  if (!text.empty() && text.back() == separator) fields.push_back("");
  return fields;
}

// Each line as named columns; the header names them. Blank lines are skipped.
bool readTable(const std::string& path, const std::vector<std::string>& wanted,
               std::vector<std::map<std::string, std::string>>& rows, std::string& error) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) {
    error = "cannot read " + path;
    return false;
  }
  const std::vector<std::string> header = split(line, '\t');
  for (const std::string& name : wanted) {
    bool found = false;
    for (const std::string& h : header) found = found || h == name;
    if (!found) {
      error = path + ": no column " + name;
      return false;
    }
  }
  for (int32_t number = 2; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::vector<std::string> fields = split(line, '\t');
    std::map<std::string, std::string> row;
    for (size_t k = 0; k < header.size() && k < fields.size(); ++k) row[header[k]] = fields[k];
    for (const std::string& name : wanted) {
      // A line too short to reach a wanted column has no entry for it; row[name] then creates an
      // empty one, so short lines and empty cells fail alike.
      if (row[name].empty()) {
        error = path + ":" + std::to_string(number) + ": no " + name;
        return false;
      }
    }
    rows.push_back(row);
  }
  return true;
}

bool parseBox(const std::string& text, QrBox& box) {
  const std::vector<std::string> v = split(text, ',');
  if (v.size() != 4) return false;
  double c[4];
  for (size_t k = 0; k < 4; ++k) {
    char* end = nullptr;
    c[k] = std::strtod(v[k].c_str(), &end);
    // The whole field must be a number: the first test refuses text with no number at its start,
    // the second refuses a tail as in "12px".
    if (end == v[k].c_str() || *end != '\0') return false;
  }
  box = {c[0], c[1], c[2], c[3]};
  // Strict comparisons refuse boxes without area, swapped corners and NaN.
  return box.x1 > box.x0 && box.y1 > box.y0;
}

}  // namespace

bool loadPhotoSet(const std::string& dir, std::vector<Photo>& photos, std::string& error) {
  std::vector<std::map<std::string, std::string>> linear, qr;
  if (!readTable(dir + "/labels.tsv", {"file", "format", "digits"}, linear, error) ||
      !readTable(dir + "/qr-labels.tsv", {"file", "boxes"}, qr, error)) {
    return false;
  }
  std::map<std::string, size_t> index;
  // The index keeps positions, not pointers, because photos moves its elements as it grows. For
  // the same reason a returned reference holds only until the next call that adds a photo.
  auto photo = [&](const std::string& file) -> Photo& {
    auto [at, added] = index.emplace(file, photos.size());
    if (added) {
      photos.emplace_back();
      photos.back().file = file;
    }
    return photos[at->second];
  };
  struct Word {
    const char* word;
    Photo::Linear linear;
    int32_t format;
  };
  static constexpr Word kWords[] = {{"ean13", Photo::Linear::kLabelled, kFormatEan13},
                                    {"upca", Photo::Linear::kLabelled, kFormatUpcA},
                                    {"ean8", Photo::Linear::kLabelled, kFormatEan8},
                                    {"upce", Photo::Linear::kLabelled, kFormatUpcE},
                                    {"presence", Photo::Linear::kPresence, 0},
                                    {"none", Photo::Linear::kNone, 0}};
  for (auto& row : linear) {
    Photo& p = photo(row["file"]);
    for (const Word& w : kWords) {
      if (row["format"] == w.word) {
        p.linear = w.linear;
        p.format = w.format;
      }
    }
    p.digits = row["digits"];
    // No entry of kWords maps to kAbsent, so finding it here means the format word matched none of
    // them.
    if (p.linear == Photo::Linear::kAbsent) {
      error = dir + "/labels.tsv: " + p.file + ": unknown format " + row["format"];
      return false;
    }
  }
  for (auto& row : qr) {
    Photo& p = photo(row["file"]);
    p.qr = true;
    for (const std::string& text : split(row["boxes"], ';')) {
      // Allows a trailing or doubled semicolon: "0,0,10,10;" is one box.
      if (text.empty()) continue;
      QrBox box;
      if (!parseBox(text, box)) {
        error = dir + "/qr-labels.tsv: " + p.file + ": malformed box " + text;
        return false;
      }
      p.boxes.push_back(box);
    }
  }
  return true;
}

}  // namespace kelbar::tools
