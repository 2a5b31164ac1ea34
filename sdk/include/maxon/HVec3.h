#pragma once

namespace maxon {

// A host vector: three doubles, as the host stores positions and axes.
struct HVec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  friend bool operator==(const HVec3& a, const HVec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

}  // namespace maxon
