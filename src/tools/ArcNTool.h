#pragma once
// The arc creation tool: draws a circular arc with its ArcTool sub-tool
// (member 1 "Arc") and commits it into the target as an open arc, a flat
// spiral, an arc tagged for a parametric object, a stairs outline, or, in
// surface mode or into a host polygon object, a prism of the sector (of the
// full circle from one turn on). The arc settings are the sub-tool's "Opt"
// and "Size", linked both ways with the store's "Arc" and "ArcSize".
#include <cstdint>

#include "geom/CSys.h"
#include "tools/ArcTool.h"
#include "tools/DrawingToolOps.h"

class CacheParam;
class Controls;
class Nurbs;

class ArcNTool : public DrawingNTool<ArcTool> {
  CELL_IDENTITY(ArcNTool, "ArcNTool", CreateNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new ArcNTool; }

  // Arc group ids.
  static constexpr std::int32_t kArcGroup = 3000;
  static constexpr std::int32_t kModeId = 3001;
  static constexpr std::int32_t kRadiusId = 3002;
  static constexpr std::int32_t kAngleId = 3003;
  static constexpr std::int32_t kDepthGroup = 3005;
  static constexpr std::int32_t kSpringId = 3006;
  static constexpr std::int32_t kDepthId = 3007;
  static constexpr std::int32_t kSpiralGroup = 3008;
  static constexpr std::int32_t kSpiralId = 3009;
  static constexpr std::int32_t kRadiusEndId = 3010;
  static constexpr std::int32_t kSeparatorId = 3011;
  static constexpr std::int32_t kShowDimId = 3012;
  static constexpr std::int32_t kShowAngId = 3013;
  static constexpr std::int32_t kToolButtonsId = 3014;

  // Smallest radius and |angle| a commit takes: the single-precision 1e-5
  // the tools write (model units, radians).
  static constexpr double kMinArcSize = static_cast<double>(1e-5f);
  // Sweeps above one degree short of a full turn make a vertical stairs
  // outline a ring (radians).
  static constexpr double kRingStairsSweep = 6.265732014659643;

  // The sub-tool linked with the store, its "OrientHV" with the arc
  // options', and the viewport buttons: "Mode", "Fix", the orientation
  // pop-up, "Dim" and the depth row.
  ArcNTool();

  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  void ResetTool() override { ResetDrawingTool(*this, DrawingToolRow::kArc); }
  // The arc as curves (CommitCurve) or, in surface mode or into a polygon
  // object, as a sector or circle prism; null without an arc of radius and
  // |angle| above kMinArcSize, or without a usable target.
  CacheParam* Commit(SObject<Nurbs>& holder, Nurbs* focusModel) override;

  // The curve case of the commit into model (empty, on a fresh counter):
  // by the scene's queries and the create mode, the plain arc, a spiral,
  // a tagged arc or a stairs outline, mapped out of drawing and into
  // target. Answers the creation parameter cell (the caller's) or null.
  static CacheParam* CommitCurve(ArcNTool& tool, Nurbs& model, const CSys<double>& drawing,
                                 const CSys<double>& target);
};
