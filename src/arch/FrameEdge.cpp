/*
 * Sorts an outline segment by where the centre of its box lies against the frame's wall line and
 * levels, testing plan position first and height second.
 */
#include "arch/FrameEdge.h"

#include "arch/Frame.h"
#include "geom/AxisCoords.h"

namespace {

Vec3<double> BoxCentre(const Seg3<double>& seg) {
  Box3<double> box = seg.box;
  if (!box.IsValid()) {
    // Not measured yet: the box of the control points, as a segment's is.
    for (int i = 0; i < seg.GetPointCount(); ++i) {
      Vec3<double> p{0, 0, 0};
      seg.GetControlPoint(p, i);
      box.Add(p);
    }
  }
  return (box.min + box.max) * 0.5;
}

}  // namespace

e_FrameEdge ClassifyFrameEdge(const Frame& frame, const Seg3<double>& seg) {
  const Seg3<double>* wall = frame.wallSeg.Get();
  if (wall == nullptr || wall->GetPointCount() < 1) return e_FrameEdge::kFree;
  const std::int32_t k = frame.plane.axis;
  const Vec3<double> c = BoxCentre(seg);
  Vec3<double> p0{0, 0, 0}, p1{0, 0, 0};
  wall->GetControlPoint(p0, 0);
  wall->GetControlPoint(p1, wall->GetPointCount() - 1);
  // For a wall line from (0,0,0) to (4,0,0) with up +Y and top 3, the upright edge (4,0,0)-(4,3,0)
  // centres on (4,1.5,0) and is kWallEnd, while (1,3,0)-(2,3,0) centres away from both ends and is
  // kTop.
  if (AxisCoords::NearInPlan(c, p1, kFrameEdgeSlack, k)) return e_FrameEdge::kWallEnd;
  if (AxisCoords::NearInPlan(c, p0, kFrameEdgeSlack, k)) return e_FrameEdge::kWallStart;
  const double h = AxisCoords::Height(c, k);
  const auto at = [h](double level) {
    return level - kFrameEdgeSlack < h && h < level + kFrameEdgeSlack;
  };
  // When both levels coincide, bottom wins.
  if (at(frame.bottom)) return e_FrameEdge::kBottom;
  if (at(frame.top)) return e_FrameEdge::kTop;
  return e_FrameEdge::kFree;
}
