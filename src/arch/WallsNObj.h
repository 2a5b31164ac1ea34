#pragma once
// The "Walls Object": a parametric object under a floor plan (a walls or
// floor object, a host line or spline, or a plain NURBS object) that turns
// the plan into a 2D wall outline whenever the parent or the outline's
// options change, and raises it into 3D walls, with the openings of its
// windows children, whenever it rebuilds. Its buttons make new floor-plan
// objects from the walls' lines or the plan at the wall bottom or top, and
// its presets panel keeps its settings unless the plan carries wall tags.
#include <cstdint>

#include "base/Container.h"
#include "objects/TreeNObj.h"
#include "options/WallsOpt.h"

class Walls2dNurbs;

class WallsNObj : public TreeNObj {
  CELL_CLASS(WallsNObj, TreeNObj)
  // Never made by id, as every core object.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kWalls = 9;

  // Description ids.
  static constexpr std::int32_t kIdGroup = 4000;
  static constexpr std::int32_t kIdParentFloor = 4005;
  static constexpr std::int32_t kIdType = 4020;
  static constexpr std::int32_t kIdOutWidth = 4030;
  static constexpr std::int32_t kIdInWidth = 4040;
  static constexpr std::int32_t kIdHeight = 4050;
  static constexpr std::int32_t kIdNewPlan = 4070;
  static constexpr std::int32_t kIdOutlineTop = 4080;
  static constexpr std::int32_t kIdInlineTop = 4090;
  static constexpr std::int32_t kIdSourceTop = 4100;
  static constexpr std::int32_t kIdOutlineBottom = 4110;
  static constexpr std::int32_t kIdInlineBottom = 4120;
  static constexpr std::int32_t kIdSourceBottom = 4130;
  static constexpr std::int32_t kIdPanelParent = 5000;
  // Not declared by the description; the host may still ask it for the
  // height.
  static constexpr std::int32_t kIdHeightValue = 5012;
  // The windows object's class, which lives with the windows.
  static constexpr std::uint64_t kWindowsNObjId = ClassIdOf("WindowsNObj");

  WallsNObj();
  ~WallsNObj() override;

  // The nine common members when fewer are present, then "Walls" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;
  // A "Window Lines" or "Window Frames" child while the global create mode
  // is 8 or 9; an empty link for any other mode.
  WrapLink NewChildWrap() override;
  // Curves: a copy of the 2D outline; surfaces: the 3D walls over it with
  // the frames of the window caches. None without an outline.
  Nurbs* BuildNurbs() override;
  // While a creation tool is active: whether the global create mode is
  // "Lines" (8); else the core object's answer.
  bool Is2D() const override;
  std::int32_t ChildCreateMode() const override;
  std::int32_t ParamKindMask() const override;
  // A parent that takes a floor plan, whose stamp moved or while an option
  // of the outline changed, is copied (part 7 for "ParentFloor" 0, 10 for
  // 1) and its outline rebuilt.
  bool UpdateFromParent(const WrapLink& parent) override;
  // The windows objects among the children, and one level below plain
  // children, each keep or renew a cache of their frames.
  bool UpdateFromChildren(const Container<WrapLink>& children) override;
  bool UsesChildren() const override;

  // The 2D outline of the parent cache's plan, rebuilt; null without a plan.
  Walls2dNurbs* BuildSourceOutline();
  // Moves the present cache of a child's windows object win into fresh when
  // its stamp is unchanged (false), else appends a new copy of its cache
  // (true); false without a windows object (null) or for one without a model.
  bool TakeWindowsChild(Container<NurbsCache>& fresh, const NObj* win);

  // Whether the walls follow the options' widths: the parent cache holds
  // no wall tags, or its first wall parameter lists no edge.
  bool IsAutoMode() const;
  // The option block; null when the member holds something else.
  WallsOpt* Options() const;

  // The parent as last taken.
  WrapLink parentLink;
  // The parent's cache as last taken, and the 2D outline built from it.
  NurbsCache source;
  NurbsCache outline;
  // One cache per windows child, in gathering order.
  Container<NurbsCache> windows;

 private:
  void AddWallsMember();
  std::int32_t GetOptInt(std::int32_t member) const;
  double GetOptReal(std::int32_t member) const;

  Tag* walls = nullptr;
  // UpdateFromChildren's gathering list: empty outside it, its storage kept
  // for the next refresh.
  Container<NurbsCache> gathered;
};
