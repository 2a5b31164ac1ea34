#pragma once
// The angle of a point about a frame's origin, continued from the previous
// angle so that a drag across the reference or across whole turns changes
// it smoothly: the value runs on past +-2*pi instead of wrapping.
#include "base/Vec3.h"
#include "geom/CSys.h"

// Within this of the reference direction, or of its opposite, the planar
// angle is taken as exactly 0 or pi, in radians.
inline constexpr double kAngleSnapSlack = 1e-10;

double ContinuousAngle(double previous, const CSys<double>& frame, const Vec3<double>& p);
