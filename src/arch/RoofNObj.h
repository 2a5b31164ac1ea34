#pragma once
// The "Roof Object": a parametric object under a floor plan (a walls or
// floor object, a host line or spline, or a plain NURBS object) that builds
// a roof over every closed outline of the plan with the roof builder. Edge
// slopes come from roof tags on the plan when it carries them, else from one
// angle with hip or gable ends ("Auto Roof"). A curve child (a host line or
// spline, or a plain NURBS object) is the roof's profile; without one the
// profile is a straight line.
#include <cstdint>

#include "base/SObject.h"
#include "objects/Shape1dNurbs.h"
#include "objects/TreeNObj.h"
#include "options/RoofNurbsOpt.h"

class RoofNObj : public TreeNObj {
  CELL_CLASS(RoofNObj, TreeNObj)
  // Not made by id: the host plug-in class makes it.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kRoof = 9;

  // Description ids.
  static constexpr std::int32_t kIdGroup = 4000;
  static constexpr std::int32_t kIdNote = 4001;
  static constexpr std::int32_t kIdSeparator = 4002;
  static constexpr std::int32_t kIdType = 4003;
  static constexpr std::int32_t kIdAngle = 4004;
  static constexpr std::int32_t kIdGableGroup = 4005;
  static constexpr std::int32_t kIdRatio = 4006;
  static constexpr std::int32_t kIdIter = 4007;
  static constexpr std::int32_t kIdPanelParent = 5000;

  // The profile child's name.
  static constexpr const char* kChildName = "Slope";

  RoofNObj();

  // The nine common members when fewer are present, then "Roof" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The presets panel first, then the common commands.
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;
  std::int32_t ParamKindMask() const override;
  std::int32_t ChildCreateMode() const override;
  bool UsesChildren() const override;

  // The first live direct child named "Slope" whose core object is a plain
  // one; a new one (2D, selected) only when there is none.
  WrapLink NewChildWrap() override;
  // The roof builder over the parent cache, its roof tags and the profile;
  // none without a footprint.
  Nurbs* BuildNurbs() override;
  // A missing parent counts as an unusable one.
  bool UpdateParent(RefreshWraps& wraps) override;
  // A walls or floor parent, a host line (4) or spline (5) or a plain NURBS
  // object (7) whose stamp differs from the parent cache's is copied. Any
  // other parent empties a parent cache that still holds a footprint (and
  // reports that change), so that the roof goes with it.
  bool UpdateFromParent(const WrapLink& parent) override;
  // The profile from the first curve child holding a model, else the
  // straight default; true when the profile was remade.
  bool UpdateFromChildren(const Container<WrapLink>& children) override;

  // Whether the parent's roof tags name at least one edge.
  bool HasTaggedEdges() const;
  // The option block; null when the member holds something else.
  RoofNurbsOpt* Options() const;
  Shape1dNurbs* Profile() const { return profile.Get(); }

  // The parent's and the profile child's caches as last taken; each a fresh
  // id of its own until then (consecutive, parent first).
  NurbsCache parentCache;
  NurbsCache profileCache;

 private:
  const Shape1dOpt* ShapeOptions() const;
  // The straight default profile.
  void DefaultProfile();

  Tag* roof = nullptr;
  SObject<Shape1dNurbs> profile;
};
