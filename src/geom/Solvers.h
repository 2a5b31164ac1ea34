#pragma once
// Closed-form solvers of the geometry kernel.
#include "base/BRay3.h"
#include "base/Vec3.h"
#include "geom/CSys.h"

// Hit of the infinite line ray with the XY plane of plane. A ray within 1e-10
// rad of lying in the plane gives the foot of its origin; a zero direction (or
// normal) leaves hit as it was. Hits behind the origin are returned.
template <class T>
void IntersectRayPlane(const CSys<T>& plane, Vec3<T>& hit, const BRay3<T>& ray);

// Point q of line1 nearest to line2 (both infinite); true when the lines pass
// within tol (strict). Parallel lines: false, q untouched. q is written
// whenever the lines are not parallel.
template <class T>
bool LineLineClosest(const BRay3<T>& line1, Vec3<T>& q, const BRay3<T>& line2, T tol);

// Unit normal of the plane through three points; false, n untouched, when the
// angle at p0 is within minAngle of 0 or pi (coincident points count as 0).
template <class T>
bool NormalFrom3Points(Vec3<T>& n, const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2,
                       T minAngle);
// The same, also giving the unit vector v from p0 towards p1 (always set).
template <class T>
bool NormalAndChord(Vec3<T>& n, Vec3<T>& v, const Vec3<T>& p0, const Vec3<T>& p1,
                    const Vec3<T>& p2, T minAngle);

// Distance between the segment a-b and the infinite line {O, D}: measured
// from the segment point of the two lines' closest approach (clamped to the
// ends; b when they are parallel).
template <class T>
T SegLineDistance(const BRay3<T>& line, const Vec3<T>& a, const Vec3<T>& b);

// Segment parameter of the closest approach of the line through a and b to
// the infinite line; kUnset when they are parallel.
template <class T>
T SegLineParam(const BRay3<T>& line, const Vec3<T>& a, const Vec3<T>& b);
