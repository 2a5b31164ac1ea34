#pragma once
// The offset tool ("Offset Nurbs"): an edit tool whose executor, member 0
// "Offset", offsets every selected object by the store's "OffsetVal" (see
// OffsetWraps). Each activation starts from a distance of 0, so the objects
// show unchanged until a distance is entered or dragged; the options stay
// in the store, shared by every scene.
#include <cstdint>

#include "cell/LabelTables.h"
#include "tools/EditNTool.h"

class OffsetWraps;

class OffsetNTool : public EditNTool {
  CELL_IDENTITY(OffsetNTool, "OffsetNTool", EditNTool::kClassId)
  std::uint64_t ParentClassId() const override { return kParentClassId; }
  std::uint64_t ClassId() const override { return kClassId; }
  const char* ClassName() const override { return StaticClassName(); }
  static Cell* New() { return new OffsetNTool; }

  // Description ids.
  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kSep1Id = 4001;
  static constexpr std::int32_t kSideId = 4002;
  static constexpr std::int32_t kValueGroupId = 4003;
  static constexpr std::int32_t kOffsetId = 4004;
  static constexpr std::int32_t kFlipId = 4005;
  static constexpr std::int32_t kSep2Id = 4006;
  static constexpr std::int32_t kConnectId = 4007;
  static constexpr std::int32_t kRemoveId = 4008;
  static constexpr std::int32_t kFixTanId = 4009;
  static constexpr std::int32_t kSep3Id = 4010;
  static constexpr std::int32_t kRefineId = 4011;
  static constexpr std::int32_t kRefineTypeId = 4012;
  static constexpr std::int32_t kSep4Id = 4013;
  static constexpr std::int32_t kShowIsoId = 4014;
  static constexpr std::int32_t kShowButtonsId = 4015;

  OffsetNTool();

  // Member "Offset" owning the executor, when the tool has no member yet.
  void BuildMembers() override;
  // "OffsetVal" back to 0 without marking it, then the base's activation.
  std::int32_t Activate() override;
  bool HasTool() const override { return true; }
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // "Flip " negates the distance (0 becomes -0); else the base's.
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override { return "Offset Nurbs"; }
  // The executor's handle tool.
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  OffsetWraps* Executor() const;
};

// "Minimal", "Low", "Medium", "High", "Ultra".
const LabelTable& OffsetRefineTypeItems();
