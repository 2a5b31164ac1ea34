#pragma once
// Making, copying and freeing host objects.
#include <cstdint>

#include "cinema/HostTypes.h"

namespace cinema {

class PolygonHostObject;
class SplineHostObject;

// A plug-in id (its allocation function, then Init) or a host type. The new
// object bears its plug-in's registered name. Null for an unknown id or a
// failure.
HostObject* AllocObject(std::int32_t id);
// A polygon object with zeroed points and polygons; null on failure.
PolygonHostObject* AllocPolygonObject(std::int32_t points, std::int32_t polygons);
// A spline object with zeroed points of that interpolation; null on failure.
SplineHostObject* AllocSplineObject(std::int32_t points, std::int32_t interpolation);
// Frees an object outside any tree (with its children); null is fine.
void FreeObject(HostObject*& object);
// Copies container, name, matrix, children and node data (allocation
// function, then CopyTo). Null on failure.
HostObject* CloneObject(const HostObject* object, std::int32_t flags,
                        AliasTranslation* translation);

}  // namespace cinema
