#pragma once
// The divide tool: splits the curves and surface edges of the selected
// objects into a count of equal pieces or pieces of about a length, live,
// through its executor. The options are the store's "DivEdg" block, shared
// by every scene; the executor's handle tool carries the viewport buttons
// that change them and takes the tool's viewport events.
//
// Class tree: EditNTool <- DivideNTool ("DivideNTool").
#include <cstdint>

#include "tools/EditNTool.h"

class DivideWraps;

class DivideNTool : public EditNTool {
  CELL_CLASS_NAMED(DivideNTool, "DivideNTool", EditNTool::kClassId)
  static Cell* New() { return new DivideNTool; }

  // Description ids.
  static constexpr std::int32_t kGroupId = 4000;
  static constexpr std::int32_t kSep1Id = 4001;
  static constexpr std::int32_t kModeId = 4002;
  static constexpr std::int32_t kConModeId = 4003;
  static constexpr std::int32_t kCountId = 4004;
  static constexpr std::int32_t kDistanceId = 4005;
  static constexpr std::int32_t kSep2Id = 4006;
  static constexpr std::int32_t kShowCountId = 4007;
  static constexpr std::int32_t kShowDistId = 4008;
  static constexpr std::int32_t kShowButtonsId = 4009;

  // Member "Div" owning a new executor.
  DivideNTool();
  ~DivideNTool() override;

  // Member "Div" when there is none.
  void BuildMembers() override;
  bool HasTool() const override { return true; }
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  const char* GetDisplayName() const override { return "Divide Nurbs"; }
  // The executor's handle tool.
  const Tool<double>* GetTool() const override;
  Tool<double>* GetToolForEdit() override;

  // Member "Div"'s executor; null without one.
  DivideWraps* Executor() const;
};
