#pragma once
// Where a segment's tangent has turned by a given angle within each knot
// span; the loop offsets refine their sources there, the refine operation
// its curves.
#include "base/DynamicArray.h"
#include "geom/Seg3.h"

// Appends the split parameters (never a knot) to params; true when params is
// not empty afterwards. Segments of two control points, or whose points are
// all one model point, are never split, and neither is anything for an angle
// that is not finite or not above 0. A sub-interval gets at most
// kAngleSplitMaxCount - 1 parameters.
bool FindAngleSplitParams(const Seg3<double>& seg, DynamicArray<double>& params, double angle);
