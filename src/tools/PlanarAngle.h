#pragma once
// The angle of a point about a frame's origin, measured in the frame's XY
// plane from its X axis, counter-clockwise, in [0, 2*pi).
#include "base/Vec3.h"
#include "geom/CSys.h"

double PlanarAngle(const CSys<double>& frame, const Vec3<double>& p);
