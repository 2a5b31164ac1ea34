/*
 * Resets a drawing tool's sub-tool links from scratch: the four thickness members are unlinked
 * first, then the create mode and the tool's table row decide which of them are pointed at tags in
 * the option blocks. BlockTag finds the source and LinkTo makes the link, leaving the member
 * unlinked when either end is missing. AttachSubToolSources is a separate pass that hands the
 * sub-tool's plain tags to Tag::AttachSources.
 */
#include "tools/DrawingToolOps.h"

#include "cell/TagInt.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/RoofNurbsOpt.h"
#include "options/StairsToolOpt.h"
#include "options/WallsToolOpt.h"
#include "tools/ExTag.h"

namespace {

// Which sub-tool members a create mode links, by tool.
struct ThicknessRow {
  bool depthInSur;    // "DepthType" 1 in "Sur" mode
  bool roofOrient;    // roof: "OrientHV"
  bool stairsSide;    // stairs: "ThickSide"
  bool stairsVal;     // stairs: "ThickVal"
  bool stairsOrient;  // stairs: "OrientHV"
};

// Line, rectangle, circle, arc; every tool links the walls' side and width.
constexpr ThicknessRow kRows[] = {
    {false, false, true, true, true},
    {true, true, false, false, true},
    {true, false, true, true, true},
    {true, false, false, true, true},
};

// Goes down two levels: the store's tag for the block, then the option inside the HCell that tag
// holds. A failed step gives null, which LinkTo takes as nothing to link. The member must not be
// negative, as only its upper bound is compared.
Tag* BlockTag(Opt& store, std::int32_t block, std::int32_t member) {
  Tag* t = store.MemberTag(block);
  auto* value = t != nullptr ? dynamic_cast<HCell*>(t->GetValue()) : nullptr;
  if (value == nullptr || member >= value->GetMemberCount()) return nullptr;
  return dynamic_cast<Tag*>(value->GetMember(member));
}

void LinkTo(CsTool& sub, std::int32_t member, Tag* source) {
  BTag* m = sub.GetMember(member);
  if (m != nullptr && source != nullptr) LinkToolOption(*m, *source);
}

}  // namespace

void LinkToolOption(BTag& member, Tag& source) {
  auto* ex = dynamic_cast<ExTag*>(&member);
  if (ex == nullptr) return;
  if (ex->GetTarget() != nullptr) UnlinkToolOption(member);
  ex->LinkTarget(source);
}

void UnlinkToolOption(BTag& member) {
  if (auto* ex = dynamic_cast<ExTag*>(&member)) ex->Unlink();
}

bool IsToolOptionLinked(const BTag* member) {
  const auto* ex = dynamic_cast<const ExTag*>(member);
  return ex != nullptr && ex->GetTarget() != nullptr;
}

void ResetDrawingTool(CreateNTool& tool, DrawingToolRow rowId) {
  CsTool* sub = tool.GetCsToolForEdit();
  if (sub == nullptr) return;
  // Unlinking precedes the scene test, so a tool without a scene ends with none of these links.
  for (std::int32_t m :
       {CsTool::kThickBool, CsTool::kThickSide, CsTool::kThickVal, CsTool::kOrientHV})
    if (BTag* t = sub->GetMember(m)) UnlinkToolOption(*t);
  if (tool.GetScene() == nullptr) return;
  // The enum value is the table index, so kRows must keep the order of DrawingToolRow.
  const ThicknessRow& row = kRows[static_cast<std::int32_t>(rowId)];
  const CreateNToolOpt* opt = tool.GetCreateOpt();
  const std::int32_t mode = opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : 0;
  if (Tag* depthType = sub->MemberTagAt(CsTool::kDepthType)) {
    // In "Sur" mode the rectangle row wants 1 and the line row 0; in other modes the result is 0.
    // The comparison below avoids editing a tag that already holds the value.
    const std::int32_t want = row.depthInSur && mode == CreateNToolOpt::kModeSur ? 1 : 0;
    if (GetTagInt(*depthType) != want) EditTagInt(*depthType, want);
  }
  Opt* store = OptHolder().Get();
  if (store == nullptr) return;
  if (mode == CreateNToolOpt::kModeWall) {
    LinkTo(*sub, CsTool::kThickSide, BlockTag(*store, Opt::kToolWalls, WallsToolOpt::kSide));
    LinkTo(*sub, CsTool::kThickVal, BlockTag(*store, Opt::kToolWalls, WallsToolOpt::kWidth));
  } else if (mode == CreateNToolOpt::kModeRoof && row.roofOrient) {
    LinkTo(*sub, CsTool::kOrientHV, BlockTag(*store, Opt::kToolRoof, RoofNurbsOpt::kOrientHV));
  } else if (mode == CreateNToolOpt::kModeStairs) {
    // The arc row, for example, links the value and the orientation but leaves the side unlinked.
    if (row.stairsSide)
      LinkTo(*sub, CsTool::kThickSide,
             BlockTag(*store, Opt::kToolStairs, StairsToolOpt::kThickSide));
    if (row.stairsVal)
      LinkTo(*sub, CsTool::kThickVal, BlockTag(*store, Opt::kToolStairs, StairsToolOpt::kThickVal));
    if (row.stairsOrient)
      LinkTo(*sub, CsTool::kOrientHV, BlockTag(*store, Opt::kToolStairs, StairsToolOpt::kOrientHV));
  }
}

void AttachSubToolSources(CreateNTool& tool) {
  if (!tool.HasTool()) return;
  auto* sub = dynamic_cast<HCell*>(tool.GetToolForEdit());
  if (sub == nullptr) return;
  for (std::int32_t i = 0; i < sub->GetMemberCount(); ++i) {
    BTag* m = sub->GetMember(i);
    // The exact class id is what permits the static_cast; members of a class with another id are
    // passed over.
    if (m != nullptr && m->ClassId() == Tag::kClassId) Tag::AttachSources(*static_cast<Tag*>(m));
  }
}
