#pragma once
// Point-in-triangle tests in the plane (screen triangles of face picks,
// corners of a flat face's 2D frame).
#include "base/Vec2.h"

// The turning angles at the three corners sum to a positive angle. A
// direction of length at most 1e-10 counts as zero and turns by nothing.
bool IsCounterClockwise2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c);

// p lies in the counter-clockwise triangle abc: on the inner side of every
// edge, or within 1e-10 of each edge it lies outside of.
bool InsideTriangle2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b,
                      const Vec2<double>& c);

// The same for a clockwise triangle: every side test is reversed.
bool InsideTriangle2DRev(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b,
                         const Vec2<double>& c);
