/*
 * Turns PGM and PPM bytes into an 8-bit grey frame in two stages. readPnmHeader checks the numbers
 * and records where the samples start; decodePnm then compares the bytes left with what those
 * numbers need, and only after that allocates the frame. readRaw or readPlain fills it, scaling
 * each sample to 0..255 and reducing colour to luma. PnmParser walks both the header and plain
 * samples, and remembers whether the data ran out, which is how a header that more bytes could
 * complete is told from a wrong one.
 */
#include "tools/picture/pnm_reader.h"

#include <algorithm>

#include "tools/picture/luma.h"
#include "tools/picture/picture_limits.h"

namespace kelbar::tools {
namespace {

bool isSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A cursor over bytes it does not own: the data must outlive the parser. Every read is checked
// against end_ first.
class PnmParser {
 public:
  PnmParser(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  // Whitespace and comments (from '#' to the end of the line) between numbers.
  void skipSpace() {
    while (p_ < end_) {
      if (isSpace(*p_)) {
        ++p_;
      } else if (*p_ == '#') {
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
      } else {
        break;
      }
    }
  }

  // A decimal number of at most 18 digits (the sample and size checks refuse
  // anything larger long before). False with the reason in error otherwise.
  bool number(const char* what, uint64_t& value, std::string& error) {
    skipSpace();
    cut_ = p_ == end_;
    if (cut_) return fail(error, std::string("PGM/PPM data truncated before its ") + what);
    if (*p_ < '0' || *p_ > '9')
      return fail(error, std::string("PGM/PPM ") + what + " is not a number");
    const uint8_t* first = p_;
    value = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
      // Refused on meeting a 19th digit, so value stays below 10^18 and cannot overflow 64 bits.
      // Leading zeros count as digits too.
      if (p_ - first == 18) {
        return fail(error, std::string("PGM/PPM ") + what + " " + std::string(first, first + 18) +
                               "... is too long a number");
      }
      value = value * 10 + static_cast<uint64_t>(*p_++ - '0');
    }
    // Digits that run to the end of the data may go on in bytes not read yet.
    cut_ = p_ == end_;
    return true;
  }

  // The single whitespace character that ends a raw header.
  bool endOfHeader(std::string& error) {
    // Takes exactly one character: the next byte is already a sample, and a raw sample may well
    // have the value of a space or a newline.
    if (p_ < end_ && isSpace(*p_)) {
      ++p_;
      return true;
    }
    return fail(error, "PGM/PPM maxval is not followed by whitespace");
  }

  const uint8_t* position() const { return p_; }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  // Whether the last number read, or looked for, ran into the end of the data.
  bool cut() const { return cut_; }

 private:
  static bool fail(std::string& error, const std::string& message) {
    error = message;
    return false;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  bool cut_ = false;
};

// Maps samples 0..maxval onto 0..255 with rounding.
class SampleScale {
 public:
  explicit SampleScale(uint32_t maxval) : maxval_(maxval) {}
  uint8_t operator()(uint32_t v) const {
    // Adding half of maxval before dividing rounds to nearest: 500 of 1000 gives (127500 + 500) /
    // 1000 = 128. With v and maxval at most 65535 the sum stays under 2^24, well inside 32 bits.
    // Callers refuse v above maxval first, since the result would no longer fit a byte.
    return static_cast<uint8_t>((v * 255 + maxval_ / 2) / maxval_);
  }

 private:
  uint32_t maxval_;
};

std::string overMaxval(uint64_t sample, uint32_t maxval) {
  return "PGM/PPM sample " + std::to_string(sample) + " is above maxval " + std::to_string(maxval);
}

// Reads without bounds checks: the caller must have made sure that in holds every sample, and that
// image.pixels already has its final size.
bool readRaw(const uint8_t* in, int channels, uint32_t maxval, GreyImage& image,
             std::string& error) {
  const SampleScale scale(maxval);
  const size_t bytes = maxval > 255 ? 2 : 1;
  const size_t pixels = image.pixels.size();
  // Here samples are already 8-bit grey and no byte can exceed maxval, so neither scaling nor the
  // range check is needed.
  if (channels == 1 && maxval == 255) {
    std::copy(in, in + pixels, image.pixels.begin());
    return true;
  }
  uint32_t rgb[3] = {0, 0, 0};
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < channels; ++c, in += bytes) {
      const uint32_t v = bytes == 2 ? (uint32_t{in[0]} << 8) | in[1] : in[0];
      if (v > maxval) {
        error = overMaxval(v, maxval);
        return false;
      }
      rgb[c] = scale(v);
    }
    // Colours are scaled to 8 bits before they are weighted, so 16-bit and 8-bit files of the same
    // colour give the same grey.
    image.pixels[i] = channels == 3 ? lumaOf(rgb[0], rgb[1], rgb[2]) : static_cast<uint8_t>(rgb[0]);
  }
  return true;
}

// Unlike raw data, plain samples have no fixed length, so the data can still run out here after
// the caller's size check; number reports that. Whatever follows the last sample is left unread.
bool readPlain(PnmParser& parser, int channels, uint32_t maxval, GreyImage& image,
               std::string& error) {
  const SampleScale scale(maxval);
  uint32_t rgb[3] = {0, 0, 0};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    for (int c = 0; c < channels; ++c) {
      uint64_t v = 0;
      if (!parser.number("sample", v, error)) return false;
      if (v > maxval) {
        error = overMaxval(v, maxval);
        return false;
      }
      rgb[c] = scale(static_cast<uint32_t>(v));
    }
    image.pixels[i] = channels == 3 ? lumaOf(rgb[0], rgb[1], rgb[2]) : static_cast<uint8_t>(rgb[0]);
  }
  return true;
}

}  // namespace

PnmHeaderState readPnmHeader(const uint8_t* data, size_t size, int64_t maxPixels, PnmHeader& header,
                             std::string& error) {
  if (size < 2 || data[0] != 'P' ||
      (data[1] != '2' && data[1] != '3' && data[1] != '5' && data[1] != '6')) {
    error = "not a PGM/PPM file";
    return size < 2 ? PnmHeaderState::kCut : PnmHeaderState::kInvalid;
  }
  header.plain = data[1] == '2' || data[1] == '3';
  header.channels = data[1] == '3' || data[1] == '6' ? 3 : 1;
  PnmParser parser(data + 2, size - 2);
  const auto failed = [&] {
    return parser.cut() ? PnmHeaderState::kCut : PnmHeaderState::kInvalid;
  };
  // With nothing after the magic number this passes, and the search for a width below reports the
  // data as cut rather than invalid.
  if (parser.left() > 0 && !isSpace(*parser.position()) && *parser.position() != '#') {
    error = "PGM/PPM magic number is not followed by whitespace";
    return PnmHeaderState::kInvalid;
  }
  if (!parser.number("width", header.width, error) ||
      !parser.number("height", header.height, error)) {
    return failed();
  }
  // Comes before maxval is read, so an oversized frame is refused at once, even when the data ends
  // right after its height.
  if (!checkFrameSize(header.width, header.height, maxPixels, error)) {
    return PnmHeaderState::kInvalid;
  }
  if (!parser.number("maxval", header.maxval, error)) return failed();
  if (header.maxval < 1 || header.maxval > 65535) {
    error = "PGM/PPM maxval " + std::to_string(header.maxval) + " is outside 1 to 65535";
    return PnmHeaderState::kInvalid;
  }
  if (header.plain) {
    // The number may continue in later bytes: data ending in "25" could be the start of "255".
    // Until a byte follows the digits, the header counts as cut, though its length is still filled
    // in.
    const bool cut = parser.cut();
    parser.skipSpace();
    header.length = static_cast<size_t>(parser.position() - data);
    return cut ? PnmHeaderState::kCut : PnmHeaderState::kWhole;
  }
  // A missing whitespace is kCut only when maxval ran to the end of the data; any other byte there
  // makes the header invalid.
  if (!parser.endOfHeader(error)) return failed();
  header.length = static_cast<size_t>(parser.position() - data);
  return PnmHeaderState::kWhole;
}

bool decodePnm(const uint8_t* data, size_t size, int64_t maxPixels, GreyImage& image,
               std::string& error) {
  PnmHeader header;
  const PnmHeaderState state = readPnmHeader(data, size, maxPixels, header, error);
  // A plain file that ends right after its maxval is short of samples, below.
  const bool samplesShort = state == PnmHeaderState::kCut && header.plain && header.maxval != 0;
  if (state != PnmHeaderState::kWhole && !samplesShort) return false;
  const uint64_t samples = header.width * header.height * static_cast<uint64_t>(header.channels);
  const size_t left = size - header.length;
  if (header.plain) {
    // Each sample takes a digit and all but the last a separator: a file too
    // short for that is refused before the frame is allocated.
    if (left < 2 * samples - 1) {
      error = "PGM/PPM data truncated: " + std::to_string(left) + " bytes cannot hold " +
              std::to_string(samples) + " samples";
      return false;
    }
  } else {
    const uint64_t expected = samples * (header.maxval > 255 ? 2 : 1);
    if (left < expected) {
      error = "PGM/PPM data truncated: " + std::to_string(left) + " bytes of pixel data, " +
              std::to_string(expected) + " expected";
      return false;
    }
  }
  // From here on a bad sample returns false with image already sized and partly filled, so its
  // content counts only when the result is true.
  image.width = static_cast<int32_t>(header.width);
  image.height = static_cast<int32_t>(header.height);
  image.pixels.assign(static_cast<size_t>(header.width * header.height), 0);
  const uint32_t mv = static_cast<uint32_t>(header.maxval);
  if (!header.plain) return readRaw(data + header.length, header.channels, mv, image, error);
  PnmParser samplesParser(data + header.length, left);
  return readPlain(samplesParser, header.channels, mv, image, error);
}

}  // namespace kelbar::tools
