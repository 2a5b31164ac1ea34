/*
 * Screens a point with a cheap bounds test before the costly foot point search, and evaluates a
 * segment with its end parameters treated apart. Neither query changes the segment.
 */
#include "arch/SegPointQueries.h"

#include <cmath>

#include "base/DynamicArray.h"
#include "geom/Approx.h"
#include "geom/SegBB.h"
#include "geom/SegQuery.h"

bool SegPointWithin(const Seg3<double>& seg, CurFootPnt<double, Vec3<double>>& foot,
                    const Vec3<double>& p, const double limits[2]) {
  const double d = limits[1];
  if (seg.IsLine()) {
    // With d = 2 and b.max.x = 10, a point at x = 12 goes on to the search and one at 12.5 is
    // rejected.
    const Box3<double>& b = seg.box;
    if (p.x < b.min.x - d || p.x > b.max.x + d || p.y < b.min.y - d || p.y > b.max.y + d ||
        p.z < b.min.z - d || p.z > b.max.z + d)
      return false;
  } else if (const SegBB<double>* tree = seg.GetSegBB()) {
    const Bubble3<double>& s = tree->root.bubble;
    if (Length(p - s.centre) - s.radius > d) return false;
  }
  VecApprox<double, Vec3<double>> near(p, d);
  DynamicArray<CurFootPnt<double, Vec3<double>>> found;
  SegFootPoints(near, found, seg);
  for (const CurFootPnt<double, Vec3<double>>& f : found) {
    // foot is written only for an accepted result, so on false the caller's value stays as it was.
    if (!std::isfinite(f.param) || f.param == kUnset) continue;
    foot = f;
    return true;
  }
  return false;
}

Vec3<double> SegPointAt(const Seg3<double>& seg, double t) {
  Vec3<double> out{0, 0, 0};
  const int n = seg.GetPointCount();
  if (!seg.IsPeriodic() && n > 0) {
    if (t == seg.StartParam()) return seg.GetPoint(0)->Pos();
    if (t == seg.EndParam()) return seg.GetPoint(n - 1)->Pos();
  }
  seg.PointAt(out, t);
  return out;
}
