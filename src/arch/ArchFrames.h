#pragma once
// The ground plane of the floor and walls builders, from an "Axis" value.
#include <cstdint>

#include "geom/CSys.h"
#include "options/OffsetOpt.h"

// A stored axis value as 0 to 7; 6 and 7 name no plane.
inline std::int32_t AxisIndex(std::int32_t v) {
  return static_cast<std::int32_t>(((std::int64_t{v} % 8) + 8) % 8);
}

// The plane frame of the axis (origin 0); an axis naming no plane keeps the
// frame's axes and resets only its origin.
inline void SetPlaneFrame(CSys<double>& frame, std::int32_t axisValue) {
  const std::int32_t a = AxisIndex(axisValue);
  if (a < 6) {
    frame = OffsetAxisFrame(a);
  } else {
    frame.origin = Vec3<double>{0, 0, 0};
  }
}
