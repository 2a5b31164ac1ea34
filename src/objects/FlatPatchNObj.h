#pragma once
// The "Flat Patch" object: fills the closed planar outlines of its parent's
// curves with flat faces through the flat patch builder, in the plane of
// its workplane axis, inner loops as holes when "Holes" is on, the curves
// first flattened onto that plane at level 0 when "AutoFlatten" is on. Its
// parent is a host polygon, line or spline object or a plain NURBS object;
// it copies the parent's cache whenever the stamp moved. Its patch tags
// restrict the faces to the tagged edges.
#include <cstdint>

#include "objects/TreeNObj.h"
#include "options/FlatPatchOpt.h"

class FlatPatchNObj : public TreeNObj {
  CELL_CLASS(FlatPatchNObj, TreeNObj)
  // Never made by id, as every core object.
  static Cell* New() { return nullptr; }

  // Member positions after the nine common ones, and their parameter ids.
  static constexpr std::int32_t kAutoFlatten = 9;
  static constexpr std::int32_t kHoles = 10;
  static constexpr std::int32_t kIdGroup = 4000;
  static constexpr std::int32_t kIdAutoFlatten = 4001;
  static constexpr std::int32_t kIdHoles = 4002;

  FlatPatchNObj();

  // The nine common members when eight or fewer are present, then the two
  // own ones when ten or fewer are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override;
  std::int32_t ParamKindMask() const override;

  // The builder's result over the source cache; none without a source
  // model.
  Nurbs* BuildNurbs() override;
  // A host polygon (3), line (4), spline (5) or plain NURBS (7) parent whose
  // stamp differs from the source cache's is copied with part kind 7.
  bool UpdateFromParent(const WrapLink& parent) override;

  std::int32_t GetOwnInt(std::int32_t member) const;
  void SetOwnInt(std::int32_t member, std::int32_t v);

  // The parent's cache as last taken; a fresh id of its own until then.
  NurbsCache source;
  FlatPatchOpt options;

 private:
  Tag* autoFlatten = nullptr;
  Tag* holes = nullptr;
};
