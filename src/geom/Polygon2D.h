#pragma once
// 2D polygon predicates shared by the flat faces, the loop engine and the
// triangulation. A polygon is a closed ring q0 ... qn-1: edge i runs from qi
// to q(i+1) mod n.
#include <cstdint>

#include "base/Vec2.h"

// Answers of PointInPolygon2D.
enum LoopSide : std::int32_t { kLoopInside = 0, kLoopOutside = 1, kLoopBoundary = 2 };

// Point in polygon by signed crossings of the horizontal ray from p towards
// growing x. A crossing counts 2; a crossing within tol of an edge end counts
// 1 on each of the two edges that meet there, so a ring passing through the
// ray at a vertex counts once in all and a ring turning back there counts
// nothing. The count is twice the winding number (non-zero rule), so the
// ring's direction does not matter.
// 0 inside, 1 outside, 2 on the boundary: the first edge in ring order whose
// nearest point lies within tol of p, its index into *edge when given. A ring
// of fewer than three points is outside. *dist2, when given, receives the
// last squared distance computed (-1 when none was).
std::int32_t PointInPolygon2D(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p,
                              double tol, std::int32_t* edge = nullptr, double* dist2 = nullptr);

// Orientation by summed turning angles: 1 counter-clockwise, 0 clockwise, -1
// undecided or fewer than three points. Turns below tol are straight on; a
// turn within tol of a half turn is a reversal, which pulls a decided sum by
// pi towards zero instead of adding to it.
std::int32_t PolygonOrientation2D(const Vec2<double>* q, std::int32_t n, double tol);
// The polygon islands store this sign as their winding flag.
inline std::int32_t PolygonTurnSign2d(const Vec2<double>* q, std::int32_t n, double tol) {
  return PolygonOrientation2D(q, n, tol);
}

// Winding by signed turning with no angle tolerance: true when the summed
// turn is positive (counter-clockwise), and for fewer than three points.
bool PolygonWinding2D(const Vec2<double>* q, std::int32_t n);
