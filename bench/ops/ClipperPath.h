#pragma once
// An outline as a Clipper path: coordinates scaled into Clipper's integers
// (the tests' conversion).
#include <polyclipping/clipper.hpp>

#include <vector>

#include "Outlines.h"
#include "support/ClipperOffsetRef.h"

namespace opsbench {

inline ClipperLib::Path ToClipperPath(const std::vector<V3>& outline, double scale) {
  return clipperref::ToPath(outline, scale);
}

}  // namespace opsbench
