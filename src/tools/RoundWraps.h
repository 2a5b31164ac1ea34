#pragma once
// The round tool's executor: for every selected object one rounding of its
// snapshot by the store's "Round" options and the radius or distance
// "Val": the corners of a curve object whose tangents turn by at least
// "AngleThresh" (RoundCornNurbs, over a corner selection), or the boundary
// edges of a surface object (RoundEdgNurbs, over a uniform parameter
// selection).
//
// Member 0 "Tool" owns the handle tool whose button group edits "Val" and
// "Mode" in the viewport; the executor listens to both.
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/EdgTopo.h"
#include "tools/EditWraps.h"

class BaseCurve;
class Pt0ParamSel;
class RoundOpt;
class RoundValOpt;
class Tag;

class RoundWraps : public EditWraps {
  CELL_CLASS(RoundWraps, EditWraps)
  static Cell* New() { return new RoundWraps; }

  static constexpr std::int32_t kToolMember = 0;

  // The "Tool" member and its button group, the listener links.
  RoundWraps();

  void BuildMembers() override;
  void ResetDefaults() override;

  // The corner functions: t the angle threshold (radians), v the corner
  // value. Indexes naming nothing of model add nothing.
  // Every corner of curve element i; the corners grow by growth when full.
  static void AddCurveCorners(double t, double v, Pt0ParamSel& sel, const Nurbs& model,
                              std::int32_t i, std::int32_t growth);
  // The corner at the start of segment s of curve element i: segment 0 only
  // of a closed curve, and only when its angle is at least t.
  static void AddCorner(double t, double v, Pt0ParamSel& sel, const Nurbs& model,
                        std::int32_t i, std::int32_t s, std::int32_t growth);
  // The corners at the listed points, by ascending point index: one per
  // curve segment a listed point starts. Builds the point topology when the
  // model has none.
  static void AddPointCorners(double t, double v, Pt0ParamSel& sel, Nurbs& model,
                              const DynamicArray<std::int32_t>& points);
  // The corners at the points where two or more of the listed non-periodic
  // edges end; a point enters the list at the second edge that touches it.
  static void AddEdgeCorners(double t, double v, Pt0ParamSel& sel, Nurbs& model,
                             const DynamicArray<EdgTopo>& edges);

  Tag* toolTag = nullptr;

 protected:
  bool GetEditValue(double& value) const override;
  EditBuild BuildWhole(EditSource& source) override;
  EditBuild BuildElements(EditSource& source) override;
  EditBuild BuildEdges(EditSource& source) override;
  EditBuild BuildPoints(EditSource& source) override;

 private:
  // The corner rounding over the filled corners; selectionMode (1 to 3)
  // gives the result its new selection of that mode, 0 none.
  EditBuild BuildCorners(Pt0ParamSel& corners, EditSource& source, std::int32_t selectionMode);
  // The edge fillet of the listed edges.
  EditBuild BuildEdgeFillet(EditSource& source, const DynamicArray<EdgTopo>& edges);
  void AddButtons();
};

// The angle (radians, 0 to pi) at the junction of segments a and b of the
// curve: between a's unit tangent at its end and b's at its start; pi when
// either tangent is zero or not finite.
double CornerAngle(const BaseCurve& curve, std::int32_t a, std::int32_t b);

// The store's round options and their nested value block; null without.
RoundOpt* StoreRoundOpt();
RoundValOpt* StoreRoundValOpt();
