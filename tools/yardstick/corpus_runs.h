#pragma once
// The corpus as the yardstick measures it: each frame with its labels, its
// grey image and what each reader made of it and in how long; the frames by
// class, and the counts, medians and time ratios the tables print.
#include <map>
#include <string>
#include <vector>

#include "tools/corpus/labels.h"
#include "tools/picture/grey_image.h"

namespace kelbar::tools {

// The goals for each frame's time against ZBar's.
constexpr double kDefaultGoal = 0.1, kThoroughGoal = 0.5;

enum Reader { kZbar, kFast, kDefault, kThorough, kZbarimg, kReaders };

struct Run {
  FrameVerdict verdict;
  double ms = -1;  // -1: not timed
  bool done = false;
};

struct CorpusFrame {
  FrameLabel label;
  GreyImage image;
  Run runs[kReaders];
};

double median(std::vector<double> v);

bool isEmptyClass(const std::vector<const CorpusFrame*>& frames);

// Frames by class, classes in the order the labels first name them.
struct Classes {
  std::vector<std::string> names;
  std::map<std::string, std::vector<const CorpusFrame*>> frames;
  std::vector<const CorpusFrame*> all;

  explicit Classes(const std::vector<CorpusFrame>& corpus);
};

struct Count {
  int frames = 0, symbols = 0, reads = 0, misreads = 0;
};

Count count(const std::vector<const CorpusFrame*>& frames, Reader reader);

// Each frame's time over ZBar's on the same frame.
std::vector<double> ratios(const std::vector<const CorpusFrame*>& frames, Reader reader);

// How many of the ratios exceed `goal`, and the largest.
int over(const std::vector<double>& r, double goal);
double maximum(const std::vector<double>& r);

}  // namespace kelbar::tools
