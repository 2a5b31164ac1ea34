#pragma once
#include "maxon/HVec3.h"

namespace maxon {

// A host matrix: offset and three axes (columns).
struct HMatrix {
  HVec3 off;
  HVec3 v1{1.0, 0.0, 0.0};
  HVec3 v2{0.0, 1.0, 0.0};
  HVec3 v3{0.0, 0.0, 1.0};

  friend bool operator==(const HMatrix& a, const HMatrix& b) {
    return a.off == b.off && a.v1 == b.v1 && a.v2 == b.v2 && a.v3 == b.v3;
  }
};

}  // namespace maxon
