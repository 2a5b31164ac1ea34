#pragma once
// Our vectors and frames as the host's, and back.
#include "geom/CSys.h"
#include "maxon/HMatrix.h"
#include "maxon/HVec3.h"

namespace cinema {

inline maxon::HVec3 ToHost(const Vec3<double>& v) {
  return {v.x, v.y, v.z};
}

inline Vec3<double> FromHost(const maxon::HVec3& v) {
  return {v.x, v.y, v.z};
}

// Offset the origin, axes X, Y, Z in order.
inline maxon::HMatrix ToHost(const CSys<double>& f) {
  maxon::HMatrix m;
  m.off = ToHost(f.origin);
  m.v1 = ToHost(f.xAxis);
  m.v2 = ToHost(f.yAxis);
  m.v3 = ToHost(f.zAxis);
  return m;
}

inline CSys<double> FromHost(const maxon::HMatrix& m) {
  return CSys<double>(FromHost(m.v1), FromHost(m.v2), FromHost(m.v3), FromHost(m.off));
}

}  // namespace cinema
