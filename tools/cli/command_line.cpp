/*
 * Reads the arguments in one pass, then checks what can be judged once the whole line is known. An
 * argument is taken as an image, else offered to the scan options, else matched against the
 * options handled here. The first usage error ends the pass with its message in error. Help and
 * version also return as soon as they are reached, so an earlier error wins over them and later
 * arguments are not looked at.
 */
#include "tools/cli/command_line.h"

#include <cctype>

#include "tools/cli/option_argument.h"
#include "tools/cli/scan_options.h"
#include "tools/picture/picture_limits.h"

namespace kelbar::tools {
namespace {

bool endsInPng(const std::string& path) {
  // Keeps size() - 4 below from wrapping round for shorter names.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

}  // namespace

// The pixel limits and exit statuses are written out as text here, so a change to
// kDefaultMaxPixels, kLargestMaxPixels or main's return values has to be repeated in it.
std::string helpText() {
  return "usage: kelbar-scan [options] IMAGE...\n"
         "Reads EAN-13, UPC-A, EAN-8 and UPC-E symbols and locates QR finder patterns in\n"
         "PNG, JPEG and PGM/PPM (P2, P3, P5, P6; 8 or 16 bits) images; IMAGE - is\n"
         "standard input. Colour is read as its luma (0.299 R + 0.587 G + 0.114 B),\n"
         "transparency over white.\n\n"
         "It prints a line per symbol found, on standard output:\n"
         "  IMAGE: EAN-13 DIGITS from (X, Y) to (X, Y), DIRECTION, PASS, N lines agree\n"
         "  IMAGE: QR finder patterns top-left (X, Y) top-right (X, Y) bottom-left (X, Y),\n"
         "    module M px, D x D modules (version V)\n"
         "A 1D line gives the centres of the start and end guards in pixels, the\n"
         "direction of the lines that read it, the copy of the image and the binarizer\n"
         "that gave its bars, and how many lines agree; a QR line the centres of the\n"
         "three finder patterns. Where nothing is found nothing is printed; standard\n"
         "error says what was tried (not with -q). An option's value follows it or an\n"
         "'=' (--directions 18, --directions=18).\n\n"
         "scan:\n" +
         scanOptionsHelp() +
         "input:\n"
         "  --max-pixels N      refuse images of more than N pixels, from their header\n"
         "                      (default 67108864, 8192 x 8192; at most 2147483647)\n"
         "output:\n"
         "  --raw               the digits alone, a line per 1D symbol; a QR symbol is\n"
         "                      located, not decoded, and has no line\n"
         "  --json              one JSON array with an object per image; bytes of a file\n"
         "                      name that are not UTF-8 are escaped as \\u00XX (Latin-1);\n"
         "                      what was not measured is null. The last of --raw and\n"
         "                      --json wins\n"
         "  -q, --quiet         no diagnostics; errors are still named on standard error\n"
         "  --overlay FILE.png  picture of the scan (one image only; refused where it\n"
         "                      would replace the image)\n"
         "  --overlay-dir DIR   a picture per image, DIR/NAME.overlay.png, DIR created\n"
         "                      if missing; NAME is the image's file name without its\n"
         "                      extension (stdin for -), then NAME-2, NAME-3... where an\n"
         "                      earlier image took the name or an image has it\n"
         "  --version           the version\n"
         "  -h, --help          this help\n\n"
         "Exit status, and zbarimg's for the same outcome:\n"
         "  kelbar-scan  zbarimg\n"
         "  0            0        something found, every image read (zbarimg: something\n"
         "                        in every image)\n"
         "  1            4        nothing found (zbarimg: nothing in one image or more)\n"
         "  2            1        a usage error; an image that could not be read or was\n"
         "                        refused (the others are still scanned); an overlay\n"
         "                        refused or not written\n";
}

CommandLineParse parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
  // The struct itself starts at 0, a limit --max-pixels would refuse, so the default is set before
  // any option can replace it.
  line.maxPixels = kDefaultMaxPixels;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string text = argv[i];
    // The empty test must precede text[0]. An empty argument counts as an image name, as does a
    // lone "-"; after "--" so does a name such as -x.png.
    if (optionsEnd || text == "-" || text.empty() || text[0] != '-') {
      line.pictures.push_back(text);
      continue;
    }
    if (text == "--") {
      optionsEnd = true;
      continue;
    }
    // Scan options get the first look; a result that is neither bad nor taken means the name is
    // still open and falls through to the chain below.
    const OptionParse parsed = parseScanOption(argc, argv, i, line.options, error);
    if (parsed == OptionParse::kBad) return CommandLineParse::kBad;
    if (parsed == OptionParse::kTaken) continue;
    OptionArgument arg(argc, argv, i);
    const std::string& name = arg.name();
    bool taken = true;
    if (name == "-h" || name == "--help" || name == "--version") {
      // Makes --help=x a usage error instead of printing the help.
      if (!arg.noValueLeft(error)) return CommandLineParse::kBad;
      return name == "--version" ? CommandLineParse::kVersion : CommandLineParse::kHelp;
    } else if (name == "--json") {
      line.form = OutputForm::kJson;
    } else if (name == "--raw") {
      line.form = OutputForm::kRaw;
    } else if (name == "-q" || name == "--quiet") {
      line.quiet = true;
    } else if (name == "--overlay" || name == "--overlay-dir") {
      std::string& path = name == "--overlay" ? line.overlayFile : line.overlayDir;
      // An attached but empty value, as in --overlay=, is refused too: an empty path means
      // elsewhere that no overlay was asked for, so the option would be silently dropped.
      taken = arg.takeValue(path) && !path.empty();
      if (!taken) error = name + " needs a path";
    } else if (name == "--max-pixels") {
      // takeNumber writes its own message, so none is set here.
      taken = takeNumber(arg, 1, kLargestMaxPixels, line.maxPixels, error);
    } else {
      error = "unknown option " + text;
      return CommandLineParse::kBad;
    }
    // Catches a value attached to a plain switch, such as --json=1. The order matters: when taken
    // is false, noValueLeft is not called and the message already set stands.
    if (!taken || !arg.noValueLeft(error)) return CommandLineParse::kBad;
  }
  // These checks wait for the end of the pass because --overlay may stand before or after the
  // images it is checked against.
  if (line.pictures.empty()) {
    error = "no image given";
  } else if (!line.overlayFile.empty() && line.pictures.size() > 1) {
    error = "--overlay takes one image; --overlay-dir writes one per image";
  } else if (!line.overlayFile.empty() && !endsInPng(line.overlayFile)) {
    error = "--overlay " + line.overlayFile + ": an overlay is a PNG, its name ends in .png";
  } else {
    return CommandLineParse::kScan;
  }
  return CommandLineParse::kBad;
}

}  // namespace kelbar::tools
