#pragma once
// What the four drawing creation tools (line, rectangle, circle, arc) share:
// the one-way links of their sub-tool's thickness members to the option
// blocks of the create mode, the reset of those links before every commit
// (one table, one row per tool), and the bodies of the choice operations
// they have alike, as a base over the sub-tool kind.
#include <cstdint>

#include "cell/Tag.h"
#include "tools/CreateNTool.h"
#include "tools/CsTool.h"

class BTag;

// Points the sub-tool member (an ExTag) at source, one way: the member reads
// and writes source and hears its changes. An earlier link goes first.
void LinkToolOption(BTag& member, Tag& source);
// Drops the member's link and its entry in the source's listeners; nothing
// when it is not linked or the source is gone.
void UnlinkToolOption(BTag& member);
// Whether the member (an ExTag) is linked to a live source.
bool IsToolOptionLinked(const BTag* member);

// The rows of the thickness-link table.
enum class DrawingToolRow : std::int32_t { kLine = 0, kRect = 1, kCircle = 2, kArc = 3 };

// The tool's ResetTool: unlinks "ThickBool", "ThickSide", "ThickVal" and
// "OrientHV"; with a scene sets "DepthType" and links the members the
// create mode's row asks for.
void ResetDrawingTool(CreateNTool& tool, DrawingToolRow row);

// The shared bodies over a sub-tool kind held as member 1.
template <class Sub>
class DrawingNTool : public CreateNTool {
 public:
  // The sub-tool member, named toolName, after the base's.
  explicit DrawingNTool(const char* toolName) : toolName(toolName) { BuildMembers(); }

  void BuildMembers() override {
    if (GetMemberCount() == 0) CreateNTool::BuildMembers();
    if (GetMemberCount() == kToolMember) AddMember(toolTag, toolName, new Sub);
  }
  // The sub-tool's own reset.
  void ResetDefaults() override {
    if (Sub* sub = SubTool()) sub->ResetDefaults();
  }
  // The sub-tool's plain member tags take their button sources again, then
  // the base's activation.
  std::int32_t Activate() override {
    AttachSubToolSources(*this);
    return CreateNTool::Activate();
  }
  bool HasTool() const override { return true; }
  const char* GetDisplayName() const override { return "Rectangle"; }
  const Tool<double>* GetTool() const override { return SubTool(); }
  Tool<double>* GetToolForEdit() override { return SubTool(); }
  // Key 1 (delete) drops the shape being drawn; else the base's keys.
  std::int32_t KeyCommand(std::int32_t key) override {
    return DropDrawnOnDeleteKey(SubTool(), key) ? 1 : CreateNTool::KeyCommand(key);
  }

  // Quiet access: reading the sub-tool marks nothing changed.
  Sub* SubTool() const {
    return toolTag != nullptr ? static_cast<Sub*>(toolTag->GetValue()) : nullptr;
  }

  static constexpr std::int32_t kDeleteKey = kDeleteKeyCommand;

 protected:
  Tag* toolTag = nullptr;

 private:
  const char* toolName;
};

// Tag::AttachSources on every plain member tag of the tool's sub-tool.
void AttachSubToolSources(CreateNTool& tool);
