// kelbar-scan: what the library reads in pictures, through the worker calls the
// application makes on camera frames.
#include <iostream>
#include <string>
#include <vector>

#include "tools/scan/frame_scanner.h"
#include "tools/scan/grey_image.h"
#include "tools/scan/overlay.h"
#include "tools/scan/scan_options.h"
#include "tools/scan/scan_report.h"

namespace {

using namespace kelbar::tools;

void printUsage(std::ostream& out) {
  out << "usage: kelbar-scan [options] IMAGE...\n"
         "Reads EAN-13, UPC-A, EAN-8 and UPC-E symbols and locates QR finder patterns in\n"
         "PNG, JPEG or PGM images.\n\n"
      << scanOptionsHelp()
      << "output:\n"
         "  --json              one JSON array with an object per image\n"
         "  --overlay FILE.png  picture of the scan (one image only)\n"
         "  --overlay-dir DIR   a picture per image, DIR/<image name>.png\n\n"
         "Exit status: 0 when something was found and every image could be read, 1 when\n"
         "nothing was found, 2 for a usage error or an image that could not be read.\n";
}

// Returns the exit status for a usage error, so main can report and leave in one statement. The
// usage text goes to stderr here, which keeps stdout free for results.
int usageError(const std::string& message) {
  std::cerr << "kelbar-scan: " << message << "\n";
  printUsage(std::cerr);
  return 2;
}

// Gives "b.c" for "a/b.c.png": only the last extension goes. Without a slash, npos + 1 wraps to 0
// and the whole path is the name. A dot in first place is not taken as an extension, so ".png"
// stays ".png" rather than becoming empty.
std::string baseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
  ScanOptions options;
  bool json = false;
  std::string overlayFile;
  std::string overlayDir;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string error;
    // Scan options are tried first. The call may advance `i` past a value it consumed, which is
    // why `i` goes in by reference and `arg` is copied beforehand.
    const OptionParse parsed = parseScanOption(argc, argv, i, options, error);
    if (parsed == OptionParse::kBad) return usageError(error);
    if (parsed == OptionParse::kTaken) continue;
    if (arg == "-h" || arg == "--help") {
      printUsage(std::cout);
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--overlay" || arg == "--overlay-dir") {
      // Checked before ++i below, since the path is read from the next argument.
      if (i + 1 >= argc) return usageError(arg + " needs a path");
      (arg == "--overlay" ? overlayFile : overlayDir) = argv[++i];
    } else if (arg == "--") {
      // Everything after "--" is an image, which allows names that begin with a dash. The inner
      // loop uses up `i`, so the outer loop ends too.
      for (++i; i < argc; ++i) files.push_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // The size test lets a lone "-" through as an ordinary file name.
      return usageError("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return usageError("no image given");
  // This can only be judged once all arguments are read, because images may follow the option.
  if (!overlayFile.empty() && files.size() > 1) {
    return usageError("--overlay takes one image; use --overlay-dir for several");
  }

  FrameScanner scanner(options);
  bool anyFound = false;
  bool anyError = false;
  if (json) std::cout << "[\n";
  for (size_t n = 0; n < files.size(); ++n) {
    const std::string& file = files[n];
    // Failed images print an object with the same separator, so the JSON array stays well formed
    // even when the last image cannot be read.
    const char* separator = n + 1 < files.size() ? ",\n" : "\n";
    GreyImage frame;
    std::string error;
    // A file that cannot be read is reported and skipped; the others are still scanned.
    if (!loadGreyImage(file, frame, error)) {
      anyError = true;
      std::cerr << "kelbar-scan: " << file << ": " << error << "\n";
      if (json) std::cout << "  " << describeJsonError(file, error) << separator;
      continue;
    }
    const FrameScan scan = scanner.scan(frame);
    anyFound = anyFound || scan.found();
    if (json) {
      std::cout << "  " << describeJson(file, frame.width, frame.height, scan) << separator;
    } else {
      std::cout << describePlain(file, scan) << "\n";
    }
    // A single file given with --overlay wins over --overlay-dir; an empty string means no
    // picture. The drawing below is then skipped altogether, because && stops at the first test.
    const std::string overlay = !overlayFile.empty()  ? overlayFile
                                : !overlayDir.empty() ? overlayDir + "/" + baseName(file) + ".png"
                                                      : std::string();
    if (!overlay.empty() && !writeRgbPng(overlay, drawOverlay(frame, scan, scanner))) {
      anyError = true;
      std::cerr << "kelbar-scan: cannot write overlay " << overlay << "\n";
    }
  }
  if (json) std::cout << "]\n";
  std::cout.flush();
  // An error outranks a find: with two images, one decoded and one unreadable, the status is 2 and
  // not 0.
  if (anyError) return 2;
  return anyFound ? 0 : 1;
}
