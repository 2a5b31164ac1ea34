#pragma once
// The "Floor Object": a parametric object under a floor plan (a walls or
// floor object, a host line or spline, or a plain NURBS object) that builds
// a slab from the plan's closed loops with the floor builder. It copies the
// parent's cache, asking the parent's model for the part its level and loop
// choice need, whenever the parent's stamp moved. Its buttons make new
// floor-plan objects from the slab's outline or the source at the slab's
// top or bottom, and its presets panel keeps its settings, or only the
// depth when the plan carries floor tags.
#include <cstdint>

#include "objects/TreeNObj.h"
#include "options/FloorNurbsOpt.h"

class FloorNObj : public TreeNObj {
  CELL_CLASS(FloorNObj, TreeNObj)
  // Never made by id, as every core object.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kFloor = 9;

  // Description ids.
  static constexpr std::int32_t kIdGroup = 4000;
  static constexpr std::int32_t kIdLevel = 4020;
  static constexpr std::int32_t kIdOutIn = 4030;
  static constexpr std::int32_t kIdOffset = 4040;
  static constexpr std::int32_t kIdDepth = 4050;
  static constexpr std::int32_t kIdNewPlan = 4070;
  static constexpr std::int32_t kIdOutlineTop = 4080;
  static constexpr std::int32_t kIdSourceTop = 4090;
  static constexpr std::int32_t kIdOutlineBottom = 4100;
  static constexpr std::int32_t kIdSourceBottom = 4110;
  static constexpr std::int32_t kIdPanelParent = 5000;
  // Not declared by the description; the host may still ask it for the
  // depth.
  static constexpr std::int32_t kIdDepthValue = 5013;

  FloorNObj();

  // The nine common members when fewer are present, then "Floor" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;
  std::int32_t ParamKindMask() const override;

  // The floor builder's result over the source cache; none without a
  // source model.
  Nurbs* BuildNurbs() override;
  // A walls or floor parent, a host line (4) or spline (5) or a plain NURBS
  // object (7) whose stamp differs from the source cache's is copied with
  // SourcePartKind.
  bool UpdateFromParent(const WrapLink& parent) override;

  // The part the floor asks of its parent's model: 9 or 8 for the floor
  // level, 7 or 6 for the ceiling (outline, inline); -1, the whole model,
  // for any other choice.
  std::int32_t SourcePartKind() const;
  // Whether the floor builds from every closed loop: the source holds no
  // floor tags, or its first floor parameter lists no edge.
  bool IsAutoMode() const;
  // The option block; null when the member holds something else.
  FloorNurbsOpt* Options() const;

  // The parent's cache as last taken; a fresh id of its own until then.
  NurbsCache source;

 private:
  void AddFloorMember();
  // "Level", "OutIn" (integers) and "Offset", "Depth" (lengths).
  std::int32_t GetOptInt(std::int32_t member) const;
  double GetOptReal(std::int32_t member) const;

  Tag* floor = nullptr;
};
