#include "tools/yardstick/opencv_qr.h"

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

namespace kelbar::tools {

std::vector<Triple> openCvQrCorners(const GreyImage& frame) {
  // The Mat wraps the frame's bytes; OpenCV only reads them.
  const cv::Mat grey(frame.height, frame.width, CV_8UC1, const_cast<uint8_t*>(frame.pixels.data()));
  std::vector<cv::Point2f> corners;
  std::vector<Triple> triples;
  cv::QRCodeDetector detector;
  if (!detector.detectMulti(grey, corners)) return triples;
  // Four corners a symbol: top left, top right, bottom right, bottom left.
  for (size_t k = 0; k + 4 <= corners.size(); k += 4) {
    Triple t;
    const cv::Point2f* c = &corners[k];
    const cv::Point2f used[3] = {c[0], c[1], c[3]};
    for (int i = 0; i < 3; ++i) {
      t.x[i] = used[i].x;
      t.y[i] = used[i].y;
    }
    triples.push_back(t);
  }
  return triples;
}

}  // namespace kelbar::tools
