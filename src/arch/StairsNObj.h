#pragma once
// The "Stairs Object": a parametric object under an outline (a plain NURBS
// object, a host spline or a host object whose cache is a line object) whose
// edges carry stairs levels. Every change of the outline, its levels or the
// object's own options rebuilds the stairs with the stairs builder.
#include <cstdint>

#include "objects/TreeNObj.h"
#include "options/StairsNurbsOpt.h"

class StairsCacheParam;

class StairsNObj : public TreeNObj {
  CELL_CLASS(StairsNObj, TreeNObj)
  // Not made by id: the host plug-in class makes it.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kStairs = 9;

  // Description ids.
  static constexpr std::int32_t kIdGroup = 4000;
  static constexpr std::int32_t kIdMaterials = 4003;
  static constexpr std::int32_t kIdType = 4005;
  static constexpr std::int32_t kIdStepDepthMode = 4015;
  static constexpr std::int32_t kIdStepCount = 4020;
  static constexpr std::int32_t kIdStepDepth = 4025;
  static constexpr std::int32_t kIdStepHeightMode = 4027;
  static constexpr std::int32_t kIdHeightGroup = 4028;
  static constexpr std::int32_t kIdStepHeight = 4030;
  static constexpr std::int32_t kIdConvertHeights = 4032;
  // Level k is kIdStepLevel0 + k.
  static constexpr std::int32_t kIdStepLevel0 = 4035;
  static constexpr std::int32_t kIdTreads = 4055;
  static constexpr std::int32_t kIdTreadThick = 4060;
  static constexpr std::int32_t kIdTreadExtendFront = 4065;
  static constexpr std::int32_t kIdTreadExtendBack = 4070;
  static constexpr std::int32_t kIdTreadExtendSide = 4075;
  static constexpr std::int32_t kIdRisers = 4105;
  static constexpr std::int32_t kIdRiserType = 4108;
  static constexpr std::int32_t kIdRiserThick = 4110;
  static constexpr std::int32_t kIdRiserExtendSide = 4115;
  static constexpr std::int32_t kIdOpenStringers = 4125;
  static constexpr std::int32_t kIdOpenStrCnt = 4130;
  static constexpr std::int32_t kIdOpenStrThick = 4135;
  static constexpr std::int32_t kIdOpenStrSideOffset = 4140;
  static constexpr std::int32_t kIdPanelParent = 5000;

  StairsNObj();

  // The nine common members when fewer are present, then "StairsOpt" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  // The choices store the value's non-negative remainder over their items,
  // the counts and switches the value as it is, the lengths the real.
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The presets panel first, then "Convert Heights to Levels", then the
  // common commands.
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;
  std::int32_t ParamKindMask() const override;

  // The stairs builder over the parent cache's outline, its stairs levels
  // and the options; none without an outline.
  Nurbs* BuildNurbs() override;
  // A missing parent counts as an unusable one.
  bool UpdateParent(RefreshWraps& wraps) override;
  // A host line (4) or spline (5) or a plain NURBS object (7) is copied when
  // its stamp differs from the parent cache's or the options changed; a
  // plain parent also hands over its detail. Any other parent empties a
  // parent cache that still holds an outline (and reports that change).
  bool UpdateFromParent(const WrapLink& parent) override;

  // The option block; null when the member holds something else.
  StairsNurbsOpt* Options() const;
  // The parent's stairs levels: the first stairs parameter list of the
  // parent cache; null without one.
  const StairsCacheParam* Levels() const;

  // The parent as last seen, and its cache as last taken.
  WrapLink parentLink;
  NurbsCache parentCache;

 private:
  Tag* stairs = nullptr;
};
