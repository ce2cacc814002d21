// kelbar-scan: what the library reads in pictures, through the worker calls the
// application makes on camera frames.
#include <iostream>
#include <string>
#include <vector>

#include "scan/scanner.h"
#include "tools/cli/command_line.h"
#include "tools/cli/output_paths.h"
#include "tools/cli/overlay.h"
#include "tools/cli/scan_report.h"
#include "tools/picture/frame_view.h"
#include "tools/picture/grey_image.h"

using namespace kelbar::tools;
using kelbar::scan::FrameScan;
using kelbar::scan::Scanner;

// Everything that can refuse the whole run comes before the first scan: usage, an overlay that
// would replace an image, a folder that cannot be made. After that a failure concerns one image
// and the loop goes on.
int main(int argc, char** argv) {
  CommandLine line;
  std::string error;
  switch (parseCommandLine(argc, argv, line, error)) {
    case CommandLineParse::kHelp: std::cout << helpText(); return 0;
    case CommandLineParse::kVersion: std::cout << "kelbar-scan " KELBAR_VERSION "\n"; return 0;
    case CommandLineParse::kBad:
      std::cerr << "kelbar-scan: " << error << "\nTry 'kelbar-scan --help' for the options.\n";
      return 2;
    case CommandLineParse::kScan: break;
  }
  const std::vector<FileKey> keys = pictureKeys(line.pictures);
  if (!line.overlayFile.empty()) {
    if (const std::string* picture = replacedPicture(line.overlayFile, line.pictures, keys)) {
      std::cerr << "kelbar-scan: --overlay " << line.overlayFile << " would replace the image "
                << *picture << "; nothing scanned\n";
      return 2;
    }
  }
  if (!line.overlayDir.empty() && !makeFolders(line.overlayDir, error)) {
    std::cerr << "kelbar-scan: cannot create overlay folder " << error << "\n";
    return 2;
  }
  OverlayNames overlayNames(line.overlayDir, keys);

  const bool json = line.form == OutputForm::kJson;
  Scanner scanner(line.options);
  bool anyFound = false;
  bool anyError = false;
  if (json) std::cout << "[\n";
  for (size_t n = 0; n < line.pictures.size(); ++n) {
    const std::string& file = line.pictures[n];
    // Each turn of the loop must print exactly one JSON entry followed by this separator, failed
    // images included, or the array breaks. Three images get two commas and a plain line end.
    const char* separator = n + 1 < line.pictures.size() ? ",\n" : "\n";
    GreyImage frame;
    // A file that cannot be read is reported and skipped; the others are still scanned.
    if (!loadGreyImage(file, frame, error, line.maxPixels)) {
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
      const bool raw = line.form == OutputForm::kRaw;
      for (const std::string& text : raw ? rawSymbols(scan) : describeSymbols(file, scan))
        std::cout << text << "\n";
      // Quiet drops this message alone; the error messages do not look at it.
      if (!scan.found() && !line.quiet)
        std::cerr << "kelbar-scan: " << describeNothingFound(file, scan) << "\n";
    }
    // --overlay wins if both options are given, and an empty name means no picture. Images that
    // failed to load never get here, so they use up no name from overlayNames.
    const std::string overlay = !line.overlayFile.empty()  ? line.overlayFile
                                : !line.overlayDir.empty() ? overlayNames.next(file)
                                                           : std::string();
    // The symbols are already printed by now, so a failed overlay changes the exit status but
    // loses no result.
    if (!overlay.empty() && !writeRgbPng(overlay, drawOverlay(frame, scan, scanner), &error)) {
      anyError = true;
      std::cerr << "kelbar-scan: cannot write overlay " << overlay << ": " << error << "\n";
    }
  }
  if (json) std::cout << "]\n";
  std::cout.flush();
  // An error outranks a find: one image read with a symbol and one unreadable give 2, not 0.
  if (anyError) return 2;
  return anyFound ? 0 : 1;
}
