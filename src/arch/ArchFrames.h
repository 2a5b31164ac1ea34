#pragma once
// What the floor and walls builders share: the ground plane from an "Axis"
// value, and the private copy of an assigned edge parameter.
#include <cstdint>

#include "base/SObject.h"
#include "cell/Cell.h"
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

// A cell of class P replaces held with a copy of it (true); any other cell
// leaves it (false).
template <class P>
bool TakeParamCopy(SObject<P>& held, const Cell* input) {
  if (input == nullptr || input->ClassId() != P::kClassId) return false;
  auto* copy = new P;
  copy->CopyFrom(*input);
  held.Set(copy);
  return true;
}
