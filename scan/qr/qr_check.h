#pragma once
// Three finder centres held against the picture: the shape check of
// qr_geometry sees only where the centres lie, and noise, print and textures
// offer triples of any shape; a symbol's modules are where the centres say. Around
// each centre the finder pattern (a dark ring, a light ring, a dark core) and
// the light separator, and between the patterns the timing patterns of
// alternating modules, sampled on the luminance at the module centres the
// three centres imply.
#include <cstdint>

#include "scan/qr/qr_geometry.h"

namespace kelbar::scan {

struct QrModuleEvidence {
  float finderShare = 0;  // finder and separator modules of the expected shade
  float timingShare = 0;  // of the two timing patterns, the share that alternate as they should
  bool holds = false;
};

// The modules of the symbol the geometry describes, on a width x height
// luminance frame; an inverted symbol has light modules on a dark ground.
QrModuleEvidence checkQrModules(const uint8_t* luminance, int32_t width, int32_t height,
                                const QrGeometry& geometry, bool inverted);

}  // namespace kelbar::scan
