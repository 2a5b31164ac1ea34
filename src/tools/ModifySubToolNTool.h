#pragma once
// What the transform tools share around their interaction sub-tool: the
// sub-tool as member 1 (named by the tool), quiet access to it, its reset
// before the "Modify" block's, and the Delete key that drops what it has
// drawn (the drag tool, which draws nothing, passes every key on). Kinds
// keep the transform base's class identity chain: each names ModifyNTool
// as its parent.
#include <cstdint>

#include "cell/Tag.h"
#include "tools/ModifyNTool.h"

template <class Sub>
class ModifySubToolNTool : public ModifyNTool {
 public:
  static constexpr std::int32_t kDeleteKey = kDeleteKeyCommand;

  // "Modify", then toolName owning a fresh sub-tool.
  explicit ModifySubToolNTool(const char* toolName) : toolName(toolName) { BuildMembers(); }

  void BuildMembers() override {
    if (GetMemberCount() == 0) ModifyNTool::BuildMembers();
    if (GetMemberCount() == kToolMember) AddMember(toolTag, toolName, new Sub);
  }
  // The sub-tool's defaults, then the "Modify" block's.
  void ResetDefaults() override {
    if (Sub* sub = SubTool()) sub->ResetDefaults();
    ModifyNTool::ResetDefaults();
  }
  bool HasTool() const override { return true; }
  const Tool<double>* GetTool() const override { return SubTool(); }
  Tool<double>* GetToolForEdit() override { return SubTool(); }
  // Key 1 drops what the sub-tool has drawn; else the base's keys.
  std::int32_t KeyCommand(std::int32_t key) override {
    return DropDrawnOnDeleteKey(SubTool(), key) ? 1 : ModifyNTool::KeyCommand(key);
  }

  // Quiet access: reading the sub-tool marks nothing changed.
  Sub* SubTool() const {
    return toolTag != nullptr ? dynamic_cast<Sub*>(toolTag->GetValue()) : nullptr;
  }

  Tag* toolTag = nullptr;

 private:
  const char* toolName;
};
