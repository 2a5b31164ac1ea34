#pragma once
// A B-spline segment filled with free points and a knot vector, bounds
// updated, for the segment query tests.
#include <vector>

#include "geom/BSeg3.h"

inline void FillSeg(BSeg3<double>& seg, int degree, const std::vector<double>& knots,
                    const std::vector<Vec3<double>>& pts) {
  seg.SetPointCount(static_cast<int>(pts.size()));
  for (int i = 0; i < seg.GetPointCount(); ++i) seg.points[i].SetFree(pts[i]);
  seg.knots.Clear();
  for (double k : knots) seg.knots.Add(k);
  seg.knots.degree = degree;
  seg.UpdateBounds();
}
