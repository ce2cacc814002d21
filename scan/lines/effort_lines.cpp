/*
 * Lists the line sets of a scan, those of lower presets first and the options' own last.
 */
#include "scan/lines/effort_lines.h"

namespace kelbar::scan {

std::vector<LineSet> effortLineSets(const ScanOptions& options) {
  ScanOptions fast, standard, thorough;
  setFastEffort(fast);
  setThoroughEffort(thorough);
  // The attempts are not compared: options with the thorough preset's directions and spacing but
  // sharpen off still get the lower sets, with sharpen off there too.
  auto same = [&](const ScanOptions& preset) {
    return preset.directions == options.directions && preset.lineSpacing == options.lineSpacing;
  };
  auto lines = [&](const ScanOptions& preset) {
    return LineSet{preset.directions, preset.lineSpacing,
                   preset.rowBinarizer && options.rowBinarizer, preset.sharpen && options.sharpen,
                   preset.inverted && options.inverted};
  };
  std::vector<LineSet> sets;
  if (!options.everyLine && same(thorough)) sets = {lines(fast), lines(standard)};
  if (!options.everyLine && same(standard)) sets = {lines(fast)};
  sets.push_back(lines(options));
  return sets;
}

}  // namespace kelbar::scan
