#pragma once
// Two queries on one curve segment for the wall faces and the window
// frames: whether a point lies within a distance of the segment, with its
// foot point, and the segment's exact point at a parameter.
#include "geom/CurFootPnt.h"
#include "geom/Seg3.h"

// limits[1] is the distance d. A line rejects a point more than d outside
// its box on any axis, any other segment one more than d from its range
// tree's root sphere, before any search. On true, foot is the first foot
// point found within d with a finite parameter.
bool SegPointWithin(const Seg3<double>& seg, CurFootPnt<double, Vec3<double>>& foot,
                    const Vec3<double>& p, const double limits[2]);

// At the start or end parameter the first or last control point itself
// (the curve point there for a periodic segment), so that shared ends stay
// bit for bit; elsewhere the curve point.
Vec3<double> SegPointAt(const Seg3<double>& seg, double t);
