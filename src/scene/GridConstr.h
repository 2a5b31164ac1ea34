#pragma once
// The constraint that holds its own copy of a frame: view rays land on that
// plane (axis views keep the ray's own world coordinates) and its grid
// nodes rank behind every pick with a depth.
#include "element/Constr.h"
#include "geom/CSys.h"

template <class T>
class GridConstr;

template <>
class GridConstr<double> : public Constr<double> {
  CELL_CLASS_NAMED(GridConstr, "GRID_CONSTR_D", Constr<double>::kClassId)

  explicit GridConstr(const CSys<double>& frame) : frame(frame) {}

  // A new constraint with its own copy of the frame.
  GridConstr* Clone() const override { return new GridConstr(frame); }
  // The node nearest the cursor's plane coordinates of the event's snap
  // result, at the largest depth; none without a snap result or a step.
  GridConstrEventPick<double>* PickGrid(const Event<double>& event) const override;
  bool ProjectRay(Vec3<double>& point, Vec2<double>* planeUv, const BRay3<double>& ray,
                  std::int32_t viewType) const override;
  // Views 6 and 7: where the ray meets the plane (the ray origin where it
  // cannot), uv from the frame origin. Views 0 to 5: the ray origin with the
  // view axis coordinate the frame origin's, uv its own world coordinates
  // by the view tables. Any other view: false, outputs unchanged.
  static bool ProjectRayToFrame(Vec3<double>& point, Vec2<double>* planeUv,
                                const CSys<double>& frame, const BRay3<double>& ray,
                                std::int32_t viewType);

  CSys<double> frame;
};
