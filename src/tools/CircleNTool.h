#pragma once
// The circle creation tool: draws a circle or an ellipse with its CircTool
// sub-tool and commits it into the target as a closed curve, a closed curve
// tagged by the create mode (patch, profile, wall, floor, roof, stairs
// outline, window lines or frames), or, in surface mode or into a host
// polygon object, a closed prism between the depth range's heights.
//
// The sub-tool's "Opt" and "Size" are linked both ways with the store's
// circle blocks, so the circle settings are the same in every scene; its
// "OrientHV" points at the circle options' own until a create mode links it
// elsewhere. The buttons of the sub-tool's group: "Mode" (0, 0), "Fix"
// (1, 0), the orientation (2, 0; while the orientation is linked), "Dim"
// (3, 0), and the depth row.
#include <cstdint>

#include "tools/CircTool.h"
#include "tools/DrawingToolOps.h"

class CacheParam;
class NewPntCnt;
class Nurbs;

class CircleNTool : public DrawingNTool<CircTool> {
  CELL_CLASS(CircleNTool, CreateNTool)
  static Cell* New() { return new CircleNTool; }

  // Description ids of the "Circle" group.
  static constexpr std::int32_t kGroupId = 3000;
  static constexpr std::int32_t kModeId = 3001;
  static constexpr std::int32_t kGeomId = 3002;
  static constexpr std::int32_t kRadiusAId = 3003;
  static constexpr std::int32_t kRadiusBId = 3004;
  static constexpr std::int32_t kDepthId = 3005;
  static constexpr std::int32_t kSeparatorId = 3006;
  static constexpr std::int32_t kShowRadId = 3007;
  static constexpr std::int32_t kToolButtonsId = 3008;
  // Colour codes of the boolean previews: adding and cutting.
  static constexpr int kAddColour = 2;
  static constexpr int kSubColour = 8;

  CircleNTool();

  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  // "Ucs", "Snap", "Object", "Circle", then "Primitive".
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  // The circle row of the thickness links.
  void ResetTool() override;
  // Null without a usable target, without a drawn circle or for a radius A
  // not above 0 (holder untouched); otherwise the tagged curve's parameter
  // cell or null, the shape in holder's new model.
  CacheParam* Commit(SObject<Nurbs>& holder, Nurbs* focusModel) override;

  // Adds the outline centred at the drawing frame's origin to model: the
  // circle of radius a, or with mode 3 ("Elliptic") the ellipse of radii a
  // (x) and b (y), in four rational quarters (geometry kind 0) or cubic
  // ones; cut into divisions lines per span when divisions is above 0.
  // Mapped out of drawFrame and into targetFrame (either may be null), its
  // points numbered from counter and made model points. The new element's
  // index, or -1, the model unchanged, when nothing was built (mode 3 with
  // b not above 0, a singular target frame).
  static std::int32_t BuildShape(Nurbs& model, NewPntCnt& counter, std::int32_t mode,
                                 std::int32_t geom, std::int32_t divisions,
                                 const CSys<double>* drawFrame, double a, double b,
                                 const CSys<double>* targetFrame);
  // The curve commit by the create mode: plain, tagged with the mode's one
  // value on every edge, or the stairs outline of a full turn keyed to the
  // two stairs values. The new parameter cell (the caller's) or null.
  CacheParam* CommitCurve(Nurbs& model, std::int32_t mode, const CSys<double>& drawFrame,
                          const CSys<double>& targetFrame, double a, double b);
};
