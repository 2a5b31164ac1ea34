#pragma once
// The line creation tool: draws a chain of points with its NetTool and
// commits it as a polyline, a curve or a spline of the target, tagged for a
// parametric object by the create mode, or, in surface mode or on a host
// polygon object, as a flat face or a band of faces. The chain's line type
// and smooth ends follow the store's line options.
#include <cstdint>

#include "element/CurveHelpers.h"
#include "tools/DrawingToolOps.h"
#include "tools/NetTool.h"

class LineNTool : public DrawingNTool<NetTool> {
  CELL_IDENTITY(LineNTool, "LineNTool", CreateNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new LineNTool; }

  // Description ids of the "Line" group.
  static constexpr std::int32_t kLineGroup = 3000;
  static constexpr std::int32_t kModeId = 3001;
  static constexpr std::int32_t kCurveGroup = 3002;
  static constexpr std::int32_t kDegreeId = 3003;
  static constexpr std::int32_t kSmoothEndsId = 3004;
  static constexpr std::int32_t kSep1 = 3005;
  static constexpr std::int32_t kLockGroup = 3006;
  static constexpr std::int32_t kAutoLockId = 3007;
  static constexpr std::int32_t kLockedId = 3008;
  static constexpr std::int32_t kCloseId = 3009;
  static constexpr std::int32_t kDeleteId = 3010;
  static constexpr std::int32_t kSep2 = 3011;
  static constexpr std::int32_t kDistanceId = 3012;
  static constexpr std::int32_t kAngleId = 3013;
  static constexpr std::int32_t kSep3 = 3014;
  static constexpr std::int32_t kShowIdId = 3015;
  static constexpr std::int32_t kShowDistId = 3016;
  static constexpr std::int32_t kShowAngId = 3017;
  static constexpr std::int32_t kShowWiId = 3018;
  static constexpr std::int32_t kToolButtonsId = 3019;

  // The chain's line type and smooth ends linked to the store's line
  // options, the lock button, and the mode, orientation and display
  // buttons.
  LineNTool();

  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // "Close " and "Delete <DEL> "; else the base's.
  bool ButtonCommand(std::int32_t id) override;
  // The delete keys drop one chain point and commit the shorter chain at
  // once; else the base's keys.
  std::int32_t KeyCommand(std::int32_t key) override;

  void ResetTool() override;
  CacheParam* Commit(SObject<Nurbs>& holder, Nurbs* focusModel) override;

  // The curve path of the commit: the chain's curve added into the target's
  // frame and tagged by the create mode.
  CacheParam* TagChain(Nurbs& model, const CommitFrames& frames, const CurvePoints& points,
                       const DynamicArray<double>* weights);
};
