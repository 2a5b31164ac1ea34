/*
 * Runs the round tool's panel and hands the geometry work to its RoundWraps executor. Panel values
 * are kept in the store, not in the tool: PanelTag maps an id to its store member, and
 * GetParameter and SetParameter go through it before falling back to the base. The mode also
 * decides which fields AddDescription lists. The handle tool is the executor's own, reached
 * through its tool tag.
 */
#include "tools/RoundNTool.h"

#include <limits>
#include <numbers>

#include "cell/DblCell.h"
#include "cell/LabelTables.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/Opt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "tools/EditOptionValue.h"
#include "tools/EditToolButtons.h"
#include "tools/RoundWraps.h"

namespace {

const char* const kModeTexts[] = {"Round", "Chamfer", "Blend"};
// The position of a label is the stored mode number, so "Blend" must stay at index 2 to agree with
// kBlendMode and with the mode buttons RoundWraps adds.
const LabelTable kModeItems{kModeTexts, 3};

// The store member a panel id shows: in the round options, in their value
// block, or the store's own "EditButtons"; null for other ids.
Tag* PanelTag(const RoundNTool& tool, std::int32_t id) {
  // Without a scene no id maps to a store member, and the caller passes the id to the base.
  if (tool.GetScene() == nullptr) return nullptr;
  RoundOpt* opt = StoreRoundOpt();
  RoundValOpt* values = StoreRoundValOpt();
  switch (id) {
    case RoundNTool::kAngleId:
      return opt != nullptr ? opt->MemberTag(RoundOpt::kAngleThresh) : nullptr;
    case RoundNTool::kShowDimId:
      return opt != nullptr ? opt->MemberTag(RoundOpt::kShowDim) : nullptr;
    case RoundNTool::kModeId:
      return values != nullptr ? values->MemberTag(RoundValOpt::kMode) : nullptr;
    case RoundNTool::kBlendScaleId:
      return values != nullptr ? values->MemberTag(RoundValOpt::kBlendScale) : nullptr;
    case RoundNTool::kValueId:
      return values != nullptr ? values->MemberTag(RoundValOpt::kVal) : nullptr;
    case RoundNTool::kShowButtonsId:
      return StoreTag(Opt::kEditButtons);
    default:
      return nullptr;
  }
}

}  // namespace

RoundNTool::RoundNTool() {
  if (GetMemberCount() == 0) BuildMembers();
}

void RoundNTool::BuildMembers() {
  if (GetMemberCount() == 0) AddExecutor("Round", new RoundWraps);
}

RoundWraps* RoundNTool::Executor() const {
  return KindCast<RoundWraps>(GetExecutor(), RoundWraps::kClassId);
}

std::int32_t RoundNTool::Activate() {
  RoundValOpt* values = StoreRoundValOpt();
  // Zeroed before the base activates, so whatever reads the value during activation finds 0 and
  // not the last radius used.
  if (DblCell* v = values != nullptr ? values->MemberValue<DblCell>(RoundValOpt::kVal) : nullptr)
    v->value = 0.0;
  return EditNTool::Activate();
}

const Tool<double>* RoundNTool::GetTool() const {
  const RoundWraps* executor = Executor();
  return MemberTool(executor != nullptr ? executor->toolTag : nullptr);
}

Tool<double>* RoundNTool::GetToolForEdit() {
  RoundWraps* executor = Executor();
  return EditMemberTool(executor != nullptr ? executor->toolTag : nullptr);
}

void RoundNTool::AddDescription(Controls& c) {
  EditNTool::AddDescription(c);
  constexpr double kMax = std::numeric_limits<double>::max();
  c.AddGroup(kGroupId, 0, "Round", 1);
  // The upper limit is pi, the largest angle CornerAngle returns, because the threshold is
  // compared with that angle in radians.
  c.AddReal(kAngleId, kGroupId, "Angle Threshold", kUnitDegrees, 0, 0.0, std::numbers::pi);
  c.AddSeparator(kSep1Id, kGroupId);
  c.AddCycle(kModeId, kGroupId, "Mode", kModeItems, false);
  Tag* mode = StoreRoundValOpt() != nullptr ? StoreRoundValOpt()->MemberTag(RoundValOpt::kMode)
                                            : nullptr;
  // Just one of the two fields is listed, chosen by the mode at the time of this call; with no
  // mode tag it is the radius field.
  if (mode != nullptr && GetTagInt(*mode) == kBlendMode)
    c.AddReal(kBlendScaleId, kGroupId, "Blend Scale", kUnitPercent, 0, 0.0, 100.0);
  else
    c.AddReal(kValueId, kGroupId, "Radius-Distance", kUnitLength, 0, 0.0, kMax);
  c.AddSeparator(kSep2Id, kGroupId);
  c.AddBool(kShowDimId, kGroupId, "Show Dimensions", false);
  c.AddBool(kShowButtonsId, kGroupId, "Show Buttons", false);
}

bool RoundNTool::GetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelTag(*this, id)) return GetOptionValue(t, c, id);
  return EditNTool::GetParameter(c, id);
}

bool RoundNTool::SetParameter(Controls& c, std::int32_t id) {
  if (Tag* t = PanelTag(*this, id)) return SetPanelOption(*this, t, c, id);
  return EditNTool::SetParameter(c, id);
}
