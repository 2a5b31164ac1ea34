#pragma once
// A profile drawn on the workplane of an up axis, placed into the plane of
// the window builder's sections: its plane's first and second axis become x
// and y (shifted by the pivot), the up direction z.
#include <cstdint>

#include "base/Vec2.h"

class Element;

// Maps every control point of a planar element by the axis table of k and
// refreshes its bounds; an element without a plane is left as it was. An
// axis without a plan (6, 7) reads the zero entries: every point goes to
// the pivot.
Element& PlaceProfile(Element& element, std::int32_t k, const Vec2<double>& pivot);
