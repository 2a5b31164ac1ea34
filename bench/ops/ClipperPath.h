#pragma once
// An outline as a Clipper path: coordinates scaled into Clipper's integers.
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "Outlines.h"

namespace opsbench {

inline ClipperLib::Path ToClipperPath(const std::vector<V3>& outline, double scale) {
  ClipperLib::Path path;
  for (const V3& p : outline)
    path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                                        static_cast<ClipperLib::cInt>(std::llround(p.y * scale))));
  return path;
}

}  // namespace opsbench
