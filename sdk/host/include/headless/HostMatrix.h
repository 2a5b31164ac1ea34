#pragma once
// Matrix arithmetic of the object tree: an object's world frame is its
// parent's world frame times its stored matrix.
#include "maxon/HMatrix.h"
#include "maxon/HVec3.h"

namespace headless {

maxon::HVec3 Apply(const maxon::HMatrix& m, const maxon::HVec3& p);
// a × b: b taken in the frame a.
maxon::HMatrix Compose(const maxon::HMatrix& a, const maxon::HMatrix& b);
// False (out untouched) when the determinant is 0 or a value is not finite.
bool Invert(const maxon::HMatrix& m, maxon::HMatrix* out);
// Turns the axes of m about a world axis (0 x, 1 y, 2 z), right-handed,
// keeping the offset; multiples of 90 degrees turn exactly.
void TurnAxes(maxon::HMatrix* m, int axis, double degrees);

}  // namespace headless
