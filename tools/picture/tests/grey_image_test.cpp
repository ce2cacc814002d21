// Picture input: the exact grey values each kind of sample turns into, the
// refusals of the PGM/PPM parser, and the writers read back.
#include "tools/picture/grey_image.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelbar::tools {
namespace {

using namespace std::string_literals;

// Drops the result of decodeGreyImage: the tests judge by the frame and the error text.
GreyImage decode(const std::string& bytes, std::string& error) {
  GreyImage image;
  decodeGreyImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error);
  return image;
}

TEST(PnmReader, SamplesBecomeTheirEightBitGrey) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<uint8_t> grey;
  };
  // Files with a zero byte carry the s suffix, because a plain literal would be cut at its first
  // NUL when converted to std::string. The expected greys follow the rounding of SampleScale:
  // 0x1234 is 4660, and (4660 * 255 + 32767) / 65535 gives 18; 7 of 15 gives (1785 + 7) / 15 =
  // 119.
  const std::vector<Case> cases = {
      {"16-bit samples, most significant byte first",
       "P5\n2 1\n65535\n\x12\x34\xFF\xFF"s,
       {18, 255}},
      {"two bytes a sample from maxval 256 on",
       "P5 3 1 1000\n\x00\x00\x01\xF4\x03\xE8"s,
       {0, 128, 255}},
      {"one byte below maxval 255, scaled", "P5 2 1 15\n\x07\x0F", {119, 255}},
      {"plain grey with a comment", "P2 # made by hand\n2 1\n255\n0 200\n", {0, 200}},
      {"red, by its luma weight", "P6\n1 1\n255\n\xFF\x00\x00"s, {76}},
      {"16-bit colour", "P6 1 1 65535\n\xFF\xFF\x00\x00\x00\x00"s, {76}},
      {"plain green and white", "P3 2 1 255 0 255 0 255 255 255", {150, 255}},
  };
  for (const Case& c : cases) {
    std::string error;
    const GreyImage image = decode(c.file, error);
    EXPECT_EQ(image.pixels, c.grey) << c.what << ": " << error;
    // Each case is a single row, so the number of greys is also the width.
    EXPECT_EQ(image.width, static_cast<int32_t>(c.grey.size())) << c.what;
    EXPECT_EQ(image.height, 1) << c.what;
  }
}

TEST(PnmReader, RefusesWhatTheHeaderDoesNotAllow) {
  // The P3 case ends in spaces on purpose: its 6 bytes after the header pass the minimum of 2 * 3
  // - 1 = 5 for three samples, so the refusal has to come from the sample loop.
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {"P5 1 1 15\n\x10"s, "sample 16 is above maxval 15"},
      {"P2 2 1 255 7 256", "sample 256 is above maxval 255"},
      {"P5 1 1 0\n\x00"s, "maxval 0 is outside 1 to 65535"},
      {"P5 1 1 65536\n\x00\x00"s, "maxval 65536 is outside 1 to 65535"},
      {"P5 2 2 255\n\x01\x02\x03"s, "truncated: 3 bytes of pixel data, 4 expected"},
      {"P5 2 1 65535\n\x01\x02\x03"s, "truncated: 3 bytes of pixel data, 4 expected"},
      {"P3 1 1 255 1 2   "s, "truncated before its sample"},
      {"P5 2 1", "truncated before its maxval"},
      {"P5 1 1 255", "maxval is not followed by whitespace"},
      {"P5 x 1 255\n\x00"s, "width is not a number"},
      {"P5 1 1234567890123456789012 255\n", "height 123456789012345678... is too long a number"},
      {"P5\n3 2147483648\n255\n", "height 2147483648 is beyond 2147483647"},
      {"P56 1 1 255\n\x00"s, "magic number is not followed by whitespace"},
  };
  for (const auto& c : cases) {
    std::string error;
    const GreyImage image = decode(c.file, error);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << " gave: " << error;
    // Holds for the bad samples too, which are found after decodePnm has sized its frame:
    // decodeGreyImage must not let that frame out.
    EXPECT_TRUE(image.pixels.empty() && image.width == 0) << c.file;
  }
}

// A frame with every grey level, in rows of different content.
GreyImage gradient() {
  GreyImage image;
  image.width = 64;
  image.height = 48;
  // The first four rows alone cover 0 to 255, as x * 4 reaches 252. Later rows wrap around in the
  // cast: x = 63, y = 4 gives 256, stored as 0.
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x)
      image.pixels.push_back(static_cast<uint8_t>(x * 4 + y));
  }
  return image;
}

TEST(PictureWriters, ReadBackAsWritten) {
  const std::string dir = ::testing::TempDir();
  const GreyImage grey = gradient();
  std::string error;
  GreyImage back;
  ASSERT_TRUE(writeGreyPng(dir + "grey.png", grey, &error)) << error;
  ASSERT_TRUE(loadGreyImage(dir + "grey.png", back, error)) << error;
  EXPECT_EQ(back.pixels, grey.pixels);

  ASSERT_TRUE(writeGreyJpeg(dir + "grey.jpg", grey, 95, &error)) << error;
  ASSERT_TRUE(loadGreyImage(dir + "grey.jpg", back, error)) << error;
  // The sizes must match before the loop below indexes both frames. JPEG is lossy, so each pixel
  // is compared within a tolerance, where PNG had to match exactly.
  ASSERT_EQ(back.pixels.size(), grey.pixels.size());
  for (size_t i = 0; i < grey.pixels.size(); ++i) {
    ASSERT_LE(std::abs(back.pixels[i] - grey.pixels[i]), 6) << "pixel " << i;
  }

  // Pure red, green, blue and white become their luma.
  RgbImage colour;
  colour.width = 4;
  colour.height = 1;
  // Three bytes a pixel, in the order red, green, blue.
  colour.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  ASSERT_TRUE(writeRgbPng(dir + "colour.png", colour, &error)) << error;
  ASSERT_TRUE(loadGreyImage(dir + "colour.png", back, error)) << error;
  EXPECT_EQ(back.pixels, (std::vector<uint8_t>{76, 150, 29, 255}));
}

// The message is compared whole, so it must be the system's text for a missing folder with no path
// or prefix added.
TEST(PictureWriters, SayWhyAFileCannotBeWritten) {
  std::string error;
  EXPECT_FALSE(writeGreyPng(::testing::TempDir() + "no-such-folder/x.png", gradient(), &error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace kelbar::tools
