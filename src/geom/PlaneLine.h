#pragma once
// Planes and lines as rays: a plane is its point with its normal, a line its
// point with its unit direction.
#include "base/BRay3.h"
#include "base/Vec3.h"

// The plane of a patch from its corners c0..c3 in running order: through
// their mean, with the mean of the unit normals of the corner pairs
// (c0, c1, c2) and (c2, c3, c0). A zero edge or normal counts as zero.
void PatchTangentPlane(BRay3<double>& out, const Vec3<double>& c0, const Vec3<double>& c1,
                       const Vec3<double>& c2, const Vec3<double>& c3);

// The line where two planes meet: direction unit(n2 x n1), point on the
// first plane. False for parallel planes (the direction then zero, the
// point untouched).
bool PlaneIntersectLine(BRay3<double>& out, const BRay3<double>& a, const BRay3<double>& b);
