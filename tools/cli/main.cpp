// kelbar-scan: what the library reads in pictures, through the worker calls the
// application makes on camera frames.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "scan/scanner.h"
#include "tools/cli/overlay.h"
#include "tools/cli/scan_options.h"
#include "tools/cli/scan_report.h"
#include "tools/picture/frame_view.h"
#include "tools/picture/grey_image.h"

namespace {

using namespace kelbar::tools;
using kelbar::scan::FrameScan;
using kelbar::scan::Scanner;
using kelbar::scan::ScanOptions;

void printUsage(std::ostream& out) {
  out << "usage: kelbar-scan [options] IMAGE...\n"
         "Reads EAN-13, UPC-A, EAN-8 and UPC-E symbols and locates QR finder patterns in\n"
         "PNG, JPEG and PGM/PPM (P2, P3, P5, P6; 8 or 16 bits) images; IMAGE - is\n"
         "standard input. Colour is read as its luma (0.299 R + 0.587 G + 0.114 B),\n"
         "transparency over white.\n\n"
      << scanOptionsHelp()
      << "input:\n"
         "  --max-pixels N      refuse images of more than N pixels, from their header\n"
         "                      (default 67108864, 8192 x 8192; at most 2147483647)\n"
         "output:\n"
         "  --json              one JSON array with an object per image; bytes of a file\n"
         "                      name that are not UTF-8 are escaped as \\u00XX (Latin-1)\n"
         "  --overlay FILE.png  picture of the scan (one image only)\n"
         "  --overlay-dir DIR   a picture per image, DIR/<image name>.png, DIR created if\n"
         "                      missing; <image name> is the file name without its\n"
         "                      extension (stdin for -), then -2, -3... for the second and\n"
         "                      third image of the same name\n\n"
         "Exit status: 0 when something was found and every image could be read, 1 when\n"
         "nothing was found, 2 for a usage error, an image that could not be read or was\n"
         "refused (the others are still scanned), or an overlay that could not be written.\n";
}

int usageError(const std::string& message) {
  std::cerr << "kelbar-scan: " << message << "\n";
  printUsage(std::cerr);
  return 2;
}

std::string baseName(const std::string& path) {
  if (path == "-") return "stdin";
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Overlay names in DIR, one per image: the image's base name, then -2, -3...
// when an earlier image of the run took it.
class OverlayNames {
 public:
  explicit OverlayNames(std::string dir) : dir_(std::move(dir)) {}
  std::string next(const std::string& image) {
    const std::string base = baseName(image);
    std::string name = base;
    for (int n = 2; !used_.insert(name).second; ++n) name = base + "-" + std::to_string(n);
    return dir_ + "/" + name + ".png";
  }

 private:
  std::string dir_;
  std::set<std::string> used_;
};

// Creates dir and any missing folder above it, as mkdir -p does.
bool makeFolders(const std::string& dir, std::string& error) {
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (mkdir(part.c_str(), 0777) != 0) {
      struct stat info {};
      const int cause = errno != EEXIST                  ? errno
                        : stat(part.c_str(), &info) != 0 ? errno
                        : !S_ISDIR(info.st_mode)         ? ENOTDIR
                                                         : 0;
      if (cause != 0) {
        error = part + ": " + std::strerror(cause);
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

bool parseMaxPixels(const char* text, int64_t& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || errno != 0 || v < 1 || v > kLargestMaxPixels) return false;
  value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ScanOptions options;
  bool json = false;
  int64_t maxPixels = kDefaultMaxPixels;
  std::string overlayFile;
  std::string overlayDir;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string error;
    const OptionParse parsed = parseScanOption(argc, argv, i, options, error);
    if (parsed == OptionParse::kBad) return usageError(error);
    if (parsed == OptionParse::kTaken) continue;
    if (arg == "-h" || arg == "--help") {
      printUsage(std::cout);
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--overlay" || arg == "--overlay-dir") {
      if (i + 1 >= argc) return usageError(arg + " needs a path");
      (arg == "--overlay" ? overlayFile : overlayDir) = argv[++i];
    } else if (arg == "--max-pixels") {
      if (i + 1 >= argc || !parseMaxPixels(argv[++i], maxPixels)) {
        return usageError("--max-pixels takes 1 to " + std::to_string(kLargestMaxPixels));
      }
    } else if (arg == "--") {
      for (++i; i < argc; ++i) files.push_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return usageError("no image given");
  if (!overlayFile.empty() && files.size() > 1) {
    return usageError("--overlay takes one image; use --overlay-dir for several");
  }
  std::string folderError;
  if (!overlayDir.empty() && !makeFolders(overlayDir, folderError)) {
    std::cerr << "kelbar-scan: cannot create overlay folder " << folderError << "\n";
    return 2;
  }
  OverlayNames overlayNames(overlayDir);

  Scanner scanner(options);
  bool anyFound = false;
  bool anyError = false;
  if (json) std::cout << "[\n";
  for (size_t n = 0; n < files.size(); ++n) {
    const std::string& file = files[n];
    const char* separator = n + 1 < files.size() ? ",\n" : "\n";
    GreyImage frame;
    std::string error;
    // A file that cannot be read is reported and skipped; the others are still scanned.
    if (!loadGreyImage(file, frame, error, maxPixels)) {
      anyError = true;
      std::cerr << "kelbar-scan: " << file << ": " << error << "\n";
      if (json) std::cout << "  " << describeJsonError(file, error) << separator;
      continue;
    }
    const FrameScan scan = scanner.scan(frameView(frame));
    anyFound = anyFound || scan.found();
    if (json) {
      std::cout << "  " << describeJson(file, frame.width, frame.height, scan) << separator;
    } else {
      std::cout << describePlain(file, scan) << "\n";
    }
    const std::string overlay = !overlayFile.empty()  ? overlayFile
                                : !overlayDir.empty() ? overlayNames.next(file)
                                                      : std::string();
    if (!overlay.empty() && !writeRgbPng(overlay, drawOverlay(frame, scan, scanner), &error)) {
      anyError = true;
      std::cerr << "kelbar-scan: cannot write overlay " << overlay << ": " << error << "\n";
    }
  }
  if (json) std::cout << "]\n";
  std::cout.flush();
  if (anyError) return 2;
  return anyFound ? 0 : 1;
}
