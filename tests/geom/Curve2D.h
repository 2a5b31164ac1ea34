#pragma once
// Planar B-spline segments for the 2D tree and query tests.
#include <initializer_list>

#include "geom/BSplineSegment2D.h"

// Degree p through the points, over the given knots; ids -1 unless index
// is given (then every point names that model point).
inline void MakeCurve2D(BSplineSegment2D<double>& s, std::initializer_list<Vec2<double>> pts, int p,
                        std::initializer_list<double> knots, int index = -1) {
  s.points.SetCount(static_cast<int>(pts.size()));
  int i = 0;
  for (const Vec2<double>& q : pts) {
    s.points[i] = PntP2<double>(q.x, q.y);
    s.points[i].index = index;
    ++i;
  }
  s.knots.Clear();
  s.knots.degree = p;
  for (double k : knots) s.knots.Add(k);
  s.UpdateBounds();
}

// A cubic Bezier piece over [0, 1].
inline void MakeCubic2D(BSplineSegment2D<double>& s, Vec2<double> a, Vec2<double> b, Vec2<double> c,
                        Vec2<double> d) {
  MakeCurve2D(s, {a, b, c, d}, 3, {0, 0, 0, 0, 1, 1, 1, 1});
}
