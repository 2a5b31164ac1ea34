#pragma once
// Clipper 1's offset of one closed outline, the reference of the polygon
// offset tests and the same-run peer of the offset benchmarks: miter joins
// with a limit far above any corner of the outlines (so a corner is never
// squared unless it turns fully back, as ours), coordinates scaled into
// Clipper's integers so that the largest is about 1e12.
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "base/Vec3.h"

namespace clipperref {

using V3 = Vec3<double>;

inline double ScaleFor(const std::vector<V3>& outline, double d) {
  double big = std::fabs(d);
  for (const V3& p : outline) big = std::fmax(big, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  return big > 0 ? 1e12 / big : 1;
}

inline ClipperLib::Path ToPath(const std::vector<V3>& outline, double scale) {
  ClipperLib::Path path;
  for (const V3& p : outline)
    path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                                        static_cast<ClipperLib::cInt>(std::llround(p.y * scale))));
  return path;
}

// The result outlines of offsetting outline by d (d > 0 outwards).
inline std::vector<std::vector<V3>> Offset(const std::vector<V3>& outline, double d) {
  const double scale = ScaleFor(outline, d);
  ClipperLib::ClipperOffset co;
  co.MiterLimit = 1e6;
  co.AddPath(ToPath(outline, scale), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * scale);
  std::vector<std::vector<V3>> loops;
  for (const ClipperLib::Path& path : out) {
    std::vector<V3> loop;
    for (const ClipperLib::IntPoint& p : path)
      loop.push_back(V3{double(p.X) / scale, double(p.Y) / scale, 0});
    loops.push_back(loop);
  }
  return loops;
}

}  // namespace clipperref
