#pragma once
// The records of host geometry as the host stores them. Fixed layouts: they
// cross between host and plug-in as arrays.
#include <cstdint>

#include "maxon/HVec3.h"

namespace cinema {

// One polygon by its corner point indices; a triangle has c equal to d.
struct HostPolygon {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
  std::int32_t d = 0;

  bool IsTriangle() const { return c == d; }
  friend bool operator==(const HostPolygon& x, const HostPolygon& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
  }
};
static_assert(sizeof(HostPolygon) == 16, "four int32 per polygon");

// One spline segment: its point count and closed flag, 8 bytes.
struct HostSegment {
  std::int32_t count = 0;
  std::uint8_t closed = 0;
  std::uint8_t reserved[3] = {0, 0, 0};
};
static_assert(sizeof(HostSegment) == 8, "8 bytes per segment record");

// The left and right tangent of one spline point.
struct HostTangent {
  maxon::HVec3 left;
  maxon::HVec3 right;
};

// The record of the call that follows a new spline's data: a leading field
// the caller does not set, then three doubles.
struct SplineInitRecord {
  std::int32_t lead = 0;
  std::int32_t reserved = 0;
  maxon::HVec3 values;
};

// Edge codes of n-gons and edge selections: 4 x polygon + side (0 a-b, 1 b-c,
// 2 c-d, 3 d-a).
constexpr std::int32_t kEdgeOutlineEnd = 1 << 29;
constexpr std::int32_t kEdgeInvalid = 1 << 30;
constexpr std::int32_t kEdgeCodeMask = kEdgeOutlineEnd - 1;

// An object's colour properties.
struct ObjectColorProperties {
  std::int32_t mode = 0;  // 2: always the object colour
  maxon::HVec3 color;
  bool xray = false;
};

}  // namespace cinema
