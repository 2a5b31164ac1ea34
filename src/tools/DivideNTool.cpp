/*
 * Maps the ids of the divide panel to members of the option block that Options() finds. The tool
 * keeps no option values of its own: GetParameter reads the block, SetParameter writes it through
 * the member's tag and then marks the executor changed, and the executor builds its operations
 * from that same block. Without a scene or a block, reads and writes go to EditNTool, as do ids
 * that name no option.
 */
#include "tools/DivideNTool.h"

#include <limits>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/DivEdgOpt.h"
#include "options/Opt.h"
#include "tools/CreateNTool.h"
#include "tools/DivideWraps.h"
#include "tools/HndTool.h"

namespace {

// SetParameter stores the cycle's number in the mode option unconverted, so the order of these
// texts is tied to the values of kCountMode and kDistMode.
constexpr const char* kModeTexts[] = {"Count", "Distance"};
constexpr LabelTable kModeItems{kModeTexts, 2};

// The option member an integer id shows; -1 for other ids.
std::int32_t IntMember(std::int32_t id) {
  switch (id) {
    case DivideNTool::kModeId:
      return DivEdgOpt::kMode;
    case DivideNTool::kConModeId:
      return DivEdgOpt::kConMode;
    case DivideNTool::kCountId:
      return DivEdgOpt::kCount;
    case DivideNTool::kShowCountId:
      return DivEdgOpt::kShowCount;
    case DivideNTool::kShowDistId:
      return DivEdgOpt::kShowDist;
    case DivideNTool::kShowButtonsId:
      return DivEdgOpt::kShowButtons;
    // The distance id also ends here, because its option is a real number; the callers handle that
    // id themselves.
    default:
      return -1;
  }
}

DivEdgOpt* Options() {
  return StoreBlock<DivEdgOpt>(Opt::kDivEdg);
}

}  // namespace

DivideNTool::DivideNTool() {
  BuildMembers();
}

DivideNTool::~DivideNTool() = default;

void DivideNTool::BuildMembers() {
  // The count test makes a repeated call harmless: a second executor is not added beside the
  // first.
  if (GetMemberCount() == 0) AddExecutor("Div", new DivideWraps);
}

DivideWraps* DivideNTool::Executor() const {
  return KindCast<DivideWraps>(GetExecutor(), DivideWraps::kClassId);
}

const Tool<double>* DivideNTool::GetTool() const {
  const DivideWraps* executor = Executor();
  return executor != nullptr ? executor->GetHndTool() : nullptr;
}

Tool<double>* DivideNTool::GetToolForEdit() {
  // Quiet: the choice asks for it on every draw and change step, which
  // must not mark the executor's member changed.
  DivideWraps* executor = Executor();
  return executor != nullptr ? executor->GetHndTool() : nullptr;
}

void DivideNTool::AddDescription(Controls& c) {
  const DivEdgOpt* opt = Options();
  c.AddGroup(kGroupId, 0, "Divide", 1);
  c.AddSeparator(kSep1Id, kGroupId);
  c.AddCycle(kModeId, kGroupId, "Mode", kModeItems, false);
  // The row depends on the mode at the time the panel is described. Without a block the count mode
  // is assumed, as in GetEnabling.
  if (opt == nullptr || opt->IntValue(DivEdgOpt::kMode) == DivEdgOpt::kCountMode)
    c.AddBool(kConModeId, kGroupId, "Connect mode ", false);
  c.AddLong(kCountId, kGroupId, "Count ", 1, std::numeric_limits<std::int32_t>::max(), 1, false);
  c.AddReal(kDistanceId, kGroupId, "Distance (aprox)", kUnitLength, 0, 0.0,
            std::numeric_limits<double>::max());
  c.AddSeparator(kSep2Id, kGroupId);
  c.AddBool(kShowCountId, kGroupId, "Show Count ", false);
  c.AddBool(kShowDistId, kGroupId, "Show Distance ", false);
  c.AddBool(kShowButtonsId, kGroupId, "Show Buttons", false);
}

bool DivideNTool::GetEnabling(std::int32_t id) const {
  if (GetScene() == nullptr) return true;
  const DivEdgOpt* opt = Options();
  const std::int32_t mode =
      opt != nullptr ? opt->IntValue(DivEdgOpt::kMode) : DivEdgOpt::kCountMode;
  switch (id) {
    case kConModeId:
      // The row can be present and still be disabled: outside run mode 2 the connect option cannot
      // be changed here.
      return GetRunEditMode() == 2;
    case kCountId:
      return mode == DivEdgOpt::kCountMode;
    case kDistanceId:
      return mode == DivEdgOpt::kDistMode;
    default:
      return true;
  }
}

bool DivideNTool::GetParameter(Controls& c, std::int32_t id) {
  const DivEdgOpt* opt = GetScene() != nullptr ? Options() : nullptr;
  if (opt != nullptr) {
    if (const std::int32_t m = IntMember(id); m >= 0) {
      c.SetLong(id, opt->IntValue(m));
      return true;
    }
    if (id == kDistanceId) {
      c.SetReal(id, opt->RealValue(DivEdgOpt::kDistance));
      return true;
    }
  }
  return EditNTool::GetParameter(c, id);
}

bool DivideNTool::SetParameter(Controls& c, std::int32_t id) {
  DivEdgOpt* opt = GetScene() != nullptr ? Options() : nullptr;
  if (opt == nullptr) return EditNTool::SetParameter(c, id);
  // The distance is tested first because IntMember answers -1 for it, which would send the write
  // to the base class.
  const std::int32_t m = id == kDistanceId ? DivEdgOpt::kDistance : IntMember(id);
  Tag* t = m >= 0 ? opt->MemberTag(m) : nullptr;
  if (t == nullptr) return EditNTool::SetParameter(c, id);
  if (id == kModeId) {
    // Checked on the read value: the edit access marks the option changed.
    if (KindCast<EnumICell>(t->GetValue(), EnumICell::kClassId) != nullptr)
      static_cast<EnumICell*>(t->EditValue())->Set(c.GetLong(id));
  } else if (id == kDistanceId) {
    // Same order as for the mode: the class is checked on the read value, and edit access is taken
    // only when the cell really holds a double.
    if (KindCast<DblCell>(t->GetValue(), DblCell::kClassId) != nullptr)
      static_cast<DblCell*>(t->EditValue())->value = c.GetReal(id);
  } else {
    EditTagInt(*t, c.GetLong(id));
  }
  // Reached for the three "Show" switches too, not only for options that change the division.
  if (EditWraps* executor = GetExecutor()) executor->SetChangedRec();
  return true;
}
