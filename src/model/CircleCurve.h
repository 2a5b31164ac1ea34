#pragma once
// The centred circle the circle tool draws and the profile's circle section
// uses: one closed curve of four rational quarter arcs, or its polyline.
#include <cstdint>

class Nurbs;
class NurbsCurve;

// The most samples per span a shape or circle takes: the largest detail any
// description offers and the most a child's detail brings.
inline constexpr std::int32_t kMaxShapeDivisions = 512;

// The circle of the radius about the origin in the XY plane, made in owner
// and owned by the caller: four rational arcs (AddCircleSegs), closed; with
// divisions above 0 replaced by its polyline of that many lines per span
// (at most kMaxShapeDivisions), free points. Null when no polyline results.
NurbsCurve* MakeCenteredCircleCurve(Nurbs* owner, double radius, std::int32_t divisions);
