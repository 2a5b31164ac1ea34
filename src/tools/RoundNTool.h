#pragma once
// The round tool ("Round Nurbs"): an edit tool whose executor, member 0
// "Round", rounds, chamfers or blends the corners of curve objects and
// fillets the boundary edges of surface objects by the store's "Val" (see
// RoundWraps). Each activation starts from a value of 0, so the objects
// show unchanged until one is given.
#include <cstdint>

#include "tools/EditNTool.h"

class RoundWraps;

class RoundNTool : public EditNTool {
  CELL_IDENTITY(RoundNTool, "RoundNTool", EditNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new RoundNTool; }

  // Description ids.
  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kAngleId = 4001;
  static constexpr std::int32_t kSep1Id = 4002;
  static constexpr std::int32_t kModeId = 4003;
  static constexpr std::int32_t kBlendScaleId = 4004;
  static constexpr std::int32_t kValueId = 4005;
  static constexpr std::int32_t kSep2Id = 4006;
  static constexpr std::int32_t kShowDimId = 4007;
  static constexpr std::int32_t kShowButtonsId = 4008;
  // "Mode" of a blend: it shows "Blend Scale" in place of the value.
  static constexpr std::int32_t kBlendMode = 2;

  RoundNTool();

  // Member "Round" owning the executor, when the tool has no member yet.
  void BuildMembers() override;
  // "Val" back to 0 without marking it, then the base's activation.
  std::int32_t Activate() override;
  bool HasTool() const override { return true; }
  // The base's "Edit" group, then the "Round" group.
  void AddDescription(Controls& controls) override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Round Nurbs"; }
  // The executor's handle tool.
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  RoundWraps* Executor() const;
};
