#pragma once
// Models as host geometry: a polygon object of triangles and quads, with
// one n-gon per island the triangulation split into more than two
// triangles; a linear spline of the sampled curves; the polygon selection
// and texture tags of the model's material names.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"

class Nurbs;

namespace cinema {

class HostObject;
class PolygonHostObject;
class SplineHostObject;

// The host polygon object of the model frozen at detail and triangulated:
// a new one (owned by the caller) without a target, else target resized
// and rewritten. Null when nothing is left after the triangulation or the
// host refuses something; a new object is then freed, and a target whose
// resize was refused keeps its content. With materials, per written
// polygon the index in model's material names of its element's material
// (by name; -1 none). Loose points, when given, follow the polygons'
// points as points of no polygon.
PolygonHostObject* NurbsToPolygonObject(const Nurbs& model, std::int32_t detail,
                                        PolygonHostObject* target,
                                        DynamicArray<std::int32_t>* materials = nullptr,
                                        const DynamicArray<Vec3<double>>* loose = nullptr);

// A new linear spline of the model's curves sampled at detail per span
// (at least 1), one open segment per curve (a closed curve repeats its
// first point); owned by the caller. Null without curve points or when the
// host refuses. Its scratch arrays are the calling thread's.
SplineHostObject* NurbsToSplineObject(const Nurbs& model, std::int32_t detail);

// Per material name of model: a polygon selection tag "<name> Selection"
// on generated selecting the polygons whose entry in materials is that
// name's index, and a texture tag of that name on source (an existing one
// reused), linked to the document's material of that name (made when
// missing) and restricted to the selection tag. Nothing for a null object
// or no names; without materials the selections stay empty.
void AddSelectionTags(PolygonHostObject* generated, HostObject* source, const Nurbs& model,
                      const DynamicArray<std::int32_t>* materials);

}  // namespace cinema
