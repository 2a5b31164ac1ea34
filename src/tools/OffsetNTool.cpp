/*
 * Runs the offset command's panel over stored option values, while one OffsetWraps executor holds
 * the tool tag. Panel reads and writes go from a control id through OptionTag to a stored member;
 * ids without one, or calls without a scene, fall to EditNTool. Activation zeroes the stored
 * distance, and Flip negates it and marks the executor changed. The offset options can be absent,
 * so their pointer is tested before use.
 */
#include "tools/OffsetNTool.h"

#include <limits>

#include "cell/DblCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/OffsetOpt.h"
#include "options/Opt.h"
#include "scene/BScene.h"
#include "tools/EditOptionValue.h"
#include "tools/EditToolButtons.h"
#include "tools/OffsetWraps.h"

namespace {

// Negated for the lower limit too, so the distance field takes either sign; numeric_limits min()
// would be the smallest positive normal value instead.
constexpr double kMax = std::numeric_limits<double>::max();

const char* const kSideTexts[] = {"Single", "Double"};
const LabelTable kSideItems{kSideTexts, 2};

std::int32_t OptInt(std::int32_t member) {
  const OffsetOpt* opt = StoreOffsetOpt();
  return opt != nullptr ? opt->GetInt(member) : 0;
}

// The store member a panel id shows; null for other ids.
Tag* OptionTag(std::int32_t id) {
  OffsetOpt* opt = StoreOffsetOpt();
  if (opt == nullptr) return nullptr;
  switch (id) {
    case OffsetNTool::kSideId:
      return opt->MemberTag(OffsetOpt::kSide);
    case OffsetNTool::kConnectId:
      return opt->MemberTag(OffsetOpt::kConnect);
    case OffsetNTool::kRemoveId:
      return opt->MemberTag(OffsetOpt::kDelete);
    case OffsetNTool::kFixTanId:
      return opt->MemberTag(OffsetOpt::kFixTan);
    case OffsetNTool::kRefineId:
      return opt->MemberTag(OffsetOpt::kRefine);
    case OffsetNTool::kRefineTypeId:
      return opt->MemberTag(OffsetOpt::kRefineType);
    case OffsetNTool::kShowIsoId:
      return opt->MemberTag(OffsetOpt::kShowIso);
    case OffsetNTool::kOffsetId:
      return opt->MemberTag(OffsetOpt::kOffsetVal);
    case OffsetNTool::kShowButtonsId:
      return StoreTag(Opt::kEditButtons);
    default:
      return nullptr;
  }
}

// The distance through the member's change access.
void WriteOffsetVal(double v) {
  OffsetOpt* opt = StoreOffsetOpt();
  Tag* t = opt != nullptr ? opt->MemberTag(OffsetOpt::kOffsetVal) : nullptr;
  // The kind is checked before EditValue because the static_cast after it is unchecked; a null tag
  // or another kind of value leaves the store as it was.
  if (t == nullptr || KindCast<DblCell>(t->GetValue(), DblCell::kClassId) == nullptr) return;
  static_cast<DblCell*>(t->EditValue())->value = v;
}

}  // namespace

const LabelTable& OffsetRefineTypeItems() {
  static const char* const texts[] = {"Minimal", "Low", "Medium", "High", "Ultra"};
  static const LabelTable items{texts, 5};
  return items;
}

OffsetNTool::OffsetNTool() {
  // During construction the virtual call runs this class's BuildMembers, even for a derived
  // object. The count test in both places keeps a repeated call from adding a second executor.
  if (GetMemberCount() == 0) BuildMembers();
}

void OffsetNTool::BuildMembers() {
  if (GetMemberCount() == 0) AddExecutor("Offset", new OffsetWraps);
}

OffsetWraps* OffsetNTool::Executor() const {
  return KindCast<OffsetWraps>(GetExecutor(), OffsetWraps::kClassId);
}

std::int32_t OffsetNTool::Activate() {
  // Zeroed before the base activates, so a distance left by an earlier run is gone by the time
  // activation starts.
  if (OffsetOpt* opt = StoreOffsetOpt()) opt->SetOffsetVal(0.0);
  return EditNTool::Activate();
}

const Tool<double>* OffsetNTool::GetTool() const {
  const OffsetWraps* executor = Executor();
  return MemberTool(executor != nullptr ? executor->toolTag : nullptr);
}

Tool<double>* OffsetNTool::GetToolForEdit() {
  OffsetWraps* executor = Executor();
  return EditMemberTool(executor != nullptr ? executor->toolTag : nullptr);
}

void OffsetNTool::AddDescription(Controls& c) {
  c.AddGroup(kGroupId, 0, "Offset", 1);
  c.AddSeparator(kSep1Id, kGroupId);
  c.AddCycle(kSideId, kGroupId, "Side Mode", kSideItems, false);
  c.AddGroup(kValueGroupId, kGroupId, "", 2);
  c.AddReal(kOffsetId, kValueGroupId, "Offset", kUnitLength, 0, -kMax, kMax);
  c.AddButton(kFlipId, kValueGroupId, "Flip ");
  const BScene* scene = GetBScene();
  if (scene != nullptr && scene->Query(Scene_IsSelEditableObjCur::kClassId)) {
    c.AddSeparator(kSep2Id, kGroupId);
    // Mode 3 gets one end option, under the same id and store member as Connect Ends, so both
    // labels edit one value.
    if (GetRunEditMode() == 3) {
      c.AddBool(kConnectId, kGroupId, "Extend Open Ends", false);
    } else {
      c.AddBool(kConnectId, kGroupId, "Connect Ends", false);
      c.AddBool(kRemoveId, kGroupId, "Remove Base", false);
      c.AddBool(kFixTanId, kGroupId, "Fix End Tangents", false);
      c.AddSeparator(kSep3Id, kGroupId);
      c.AddBool(kRefineId, kGroupId, "Auto Refine", false);
      // The row is added only while refining is on, so its presence depends on the option's value
      // when the description is built.
      if (OptInt(OffsetOpt::kRefine) != 0)
        c.AddCycle(kRefineTypeId, kGroupId, "Refine Type", OffsetRefineTypeItems(), false);
    }
  }
  c.AddSeparator(kSep4Id, kGroupId);
  c.AddBool(kShowIsoId, kGroupId, "Show Iso Offsets", false);
  c.AddBool(kShowButtonsId, kGroupId, "Show Buttons", false);
}

bool OffsetNTool::GetEnabling(std::int32_t id) const {
  BScene* scene = GetBScene();
  if (scene == nullptr) return true;
  if (id == kFixTanId) return scene->GetEditMode() != 3;
  if (id == kFlipId) return OptInt(OffsetOpt::kSide) == 0;
  return true;
}

bool OffsetNTool::GetParameter(Controls& c, std::int32_t id) {
  Tag* t = GetBScene() != nullptr ? OptionTag(id) : nullptr;
  if (t == nullptr) return EditNTool::GetParameter(c, id);
  if (id == kConnectId || id == kRemoveId) {
    // Any nonzero value is shown as set: a stored 2 is passed as 1.
    c.SetLong(id, GetTagInt(*t) != 0 ? 1 : 0);
    return true;
  }
  return GetOptionValue(t, c, id);
}

bool OffsetNTool::SetParameter(Controls& c, std::int32_t id) {
  Tag* t = GetBScene() != nullptr ? OptionTag(id) : nullptr;
  if (t == nullptr) return EditNTool::SetParameter(c, id);
  return SetPanelOption(*this, t, c, id);
}

bool OffsetNTool::ButtonCommand(std::int32_t id) {
  if (id != kFlipId) return EditNTool::ButtonCommand(id);
  if (const OffsetOpt* opt = StoreOffsetOpt()) WriteOffsetVal(-opt->GetOffsetVal());
  // Marked after the write, so a stored 2.5 is already -2.5 when the executor is told of the
  // change.
  if (EditWraps* executor = GetExecutor()) executor->SetChangedRec();
  return true;
}
