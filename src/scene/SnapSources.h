#pragma once
// The construction sources of one snap, run by BScene::Snap in this order
// after the wraps' snap buffers: grid, angle, projection points,
// perpendicular and tangent, ruler, intersections, and the working-plane
// point, which adds a pick only when nothing else did. Each adds to the
// event's snap result and does nothing without one; later sources build on
// what earlier ones recorded (grid pick, angle ray, projection lines).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "scene/SnapSettings.h"

class BEvent;
class ProjEventPick;
struct GEPickSeg2;

void SnapGridSource(BEvent& event, const SnapSettings& options);
void SnapAngleSource(BEvent& event, const SnapSettings& options);
void SnapProjSource(BEvent& event, const SnapSettings& options);
void SnapPerpTanSource(BEvent& event, const SnapSettings& options);
// Ruler marks at the event's grid step on the working plane.
void SnapRulerSource(BEvent& event, const SnapSettings& options);
void SnapIntSource(BEvent& event, const SnapSettings& options);
void SnapPlanePoint(BEvent& event);

// The seven in their order.
void RunSnapSources(BEvent& event, const SnapSettings& options);

// The foot of b on the projection line for a view type: in the axis views
// measured in the view plane's two axes only, else in 3D; the line's origin
// when its direction has no length there.
Vec3<double> PerpFootOnLine(const ProjEventPick& line, const Vec3<double>& b, std::int32_t view);

// Where the infinite plane line (origin, direction) crosses the plane
// segment: the line is first clipped to the segment's box grown by the
// single-precision 1e-5 (a direction component within 1e-10 of 0 leaves
// that axis open), then cut against it at 1e-10. Appended in plane
// coordinates; false when storage runs out.
bool LineSegCrossings(DynamicArray<Vec2<double>>& out, const Vec2<double>& origin,
                      const Vec2<double>& direction, const GEPickSeg2& segment);
