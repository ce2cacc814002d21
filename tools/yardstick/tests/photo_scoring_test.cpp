// The rule the yardstick scores real photos by, on made-up label rows and
// triples: what a read, a misread, a located symbol and a bad triple are.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oned/upc_ean_reader.h"
#include "tools/yardstick/photo_scoring.h"
#include "tools/yardstick/photo_set.h"

namespace kelbar::tools {
namespace {

Photo labelled(int32_t format, const std::string& digits) {
  Photo p;
  p.linear = Photo::Linear::kLabelled;
  p.format = format;
  p.digits = digits;
  return p;
}

Photo kind(Photo::Linear linear) {
  Photo p;
  p.linear = linear;
  return p;
}

// Top-left centre at (x, y), the other two `side` pixels to the right and below.
Triple square(double x, double y, double side) {
  Triple t;
  const double xs[3] = {x, x + side, x}, ys[3] = {y, y, y + side};
  for (int k = 0; k < 3; ++k) {
    t.x[k] = xs[k];
    t.y[k] = ys[k];
  }
  return t;
}

TEST(PhotoScoring, LinearValuesReadAndMisreadTheirPhoto) {
  // UPC-A and UPC-E compare as the EAN-13 with a leading 0, whichever form a reader gives.
  const std::string upcA = comparableDigits(kFormatUpcA, "036000291452");
  const std::string upcE = comparableDigits(kFormatUpcE, "01234565");
  EXPECT_EQ(upcA, "0036000291452");
  EXPECT_EQ(upcE, comparableDigits(kFormatUpcA, "012345000065"));
  EXPECT_EQ(comparableDigits(kFormatEan8, "96385074"), "96385074");

  struct Case {
    const char* what;
    Photo photo;
    std::vector<std::string> values;
    bool read, misread;
  };
  const Case cases[] = {
      {"EAN-13 label, read as UPC-A", labelled(kFormatEan13, "0036000291452"), {upcA}, true, false},
      {"UPC-E label, read as UPC-E", labelled(kFormatUpcE, "01234565"), {upcE}, true, false},
      {"another value", labelled(kFormatEan13, "5901234123457"), {upcA}, false, true},
      {"the value and another",
       labelled(kFormatUpcA, "036000291452"),
       {"96385074", upcA},
       true,
       true},
      {"nothing reported", labelled(kFormatEan8, "96385074"), {}, false, false},
      {"no symbol, a value", kind(Photo::Linear::kNone), {"96385074"}, false, true},
      {"no symbol, nothing", kind(Photo::Linear::kNone), {}, false, false},
      {"value unknown", kind(Photo::Linear::kPresence), {"96385074"}, false, false},
      {"not in the 1D list", kind(Photo::Linear::kAbsent), {"96385074"}, false, false},
  };
  for (const Case& c : cases) {
    const LinearVerdict v = scoreLinear(c.photo, c.values);
    EXPECT_EQ(v.read, c.read) << c.what;
    EXPECT_EQ(v.misread, c.misread) << c.what;
  }
}

TEST(PhotoScoring, TriplesLocateBoxesOneToOne) {
  const QrBox box{100, 100, 300, 300};  // grown by 10 px; sides of at least 70 px
  struct Case {
    const char* what;
    Triple triple;
    bool locates;
  };
  const Case cases[] = {
      {"centres inside", square(130, 130, 140), true},
      {"a centre 9 px outside", square(91, 130, 150), true},
      {"a centre 11 px outside", square(89, 130, 150), false},
      {"sides of 71 px", square(150, 150, 71), true},
      {"sides of 69 px", square(150, 150, 69), false},
  };
  for (const Case& c : cases) EXPECT_EQ(locates(c.triple, box), c.locates) << c.what;

  // Two triples of one symbol: one locates it, the other is bad; so is one far away.
  QrVerdict v =
      scoreTriples({square(130, 130, 140), square(131, 131, 139), square(600, 600, 140)}, {box});
  EXPECT_EQ(v.located, 1);
  EXPECT_EQ(v.bad, 2);
  // The first triple fits both boxes, the second only the smaller: the matching
  // gives each its own.
  const QrBox larger{100, 100, 330, 330};  // sides of at least 80.5 px
  v = scoreTriples({square(130, 130, 150), square(150, 150, 75)}, {box, larger});
  EXPECT_EQ(v.located, 2);
  EXPECT_EQ(v.bad, 0);
}

TEST(PhotoScoring, BothListsLoadIntoOnePhotoEach) {
  const std::string dir = ::testing::TempDir() + "/photo_set_test";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir + "/" + name) << text;
  };
  write("labels.tsv",
        "file\tformat\tdigits\tsource\tnotes\n"
        "a.jpg\tupce\t01234565\tx\t\n"
        "b.jpg\tnone\t-\tx\tno-symbol\n");
  write("qr-labels.tsv",
        "file\tsymbols\tboxes\tsource\n"
        "c.jpg\t2\t1.5,2,30,40;50,60,70.25,80\tx\n"
        "a.jpg\t1\t0,0,10,10\tx\n");
  std::vector<Photo> photos;
  std::string error;
  ASSERT_TRUE(loadPhotoSet(dir, photos, error)) << error;
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_EQ(photos[0].file, "a.jpg");
  EXPECT_EQ(photos[0].format, kFormatUpcE);
  EXPECT_TRUE(photos[0].qr);
  EXPECT_EQ(photos[1].linear, Photo::Linear::kNone);
  ASSERT_EQ(photos[2].boxes.size(), 2u);
  EXPECT_DOUBLE_EQ(photos[2].boxes[1].x1, 70.25);

  write("qr-labels.tsv", "file\tsymbols\tboxes\nc.jpg\t1\t30,40,1.5\n");
  photos.clear();
  EXPECT_FALSE(loadPhotoSet(dir, photos, error));
  EXPECT_NE(error.find("c.jpg"), std::string::npos) << error;
}

}  // namespace
}  // namespace kelbar::tools
