/*
 * Puts the refine options on a panel and carries edits through to the executor. The values are
 * kept in the store's block, not in the tool, so reads and writes look the block up afresh on each
 * call. Without a scene, a block or a matching option, both fall back to the base tool.
 */
#include "tools/RefineNTool.h"

#include <numbers>

#include "cell/DblCell.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/Opt.h"
#include "options/RefineOpt.h"
#include "tools/CreateNTool.h"
#include "tools/RefineWraps.h"

namespace {

// One degree in radians, about 0.01745; the angle's upper limit, pi, is 180 degrees.
constexpr double kDegree = std::numbers::pi / 180;

RefineOpt* Options() {
  return StoreBlock<RefineOpt>(Opt::kRefine);
}

// The option member an id shows; -1 for other ids.
std::int32_t MemberOf(std::int32_t id) {
  switch (id) {
    case RefineNTool::kAngleId:
      return RefineOpt::kAngle;
    case RefineNTool::kShowKnotsId:
      return RefineOpt::kShowKnots;
    case RefineNTool::kShowKnotsValId:
      return RefineOpt::kShowKnotsVal;
    default:
      return -1;
  }
}

}  // namespace

RefineNTool::RefineNTool() {
  BuildMembers();
}

RefineNTool::~RefineNTool() = default;

void RefineNTool::BuildMembers() {
  // The member count guards against a second executor when this runs again after the constructor.
  if (GetMemberCount() == 0) AddExecutor("Refine", new RefineWraps);
}

void RefineNTool::AddDescription(Controls& c) {
  c.AddGroup(kGroupId, 0, "Refine", 1);
  c.AddSeparator(kSep1Id, kGroupId);
  c.AddReal(kAngleId, kGroupId, "Max Angle", kUnitDegrees, 0, kDegree, std::numbers::pi);
  c.AddSeparator(kSep2Id, kGroupId);
  c.AddBool(kShowKnotsId, kGroupId, "Show New Knots", false);
  c.AddBool(kShowKnotsValId, kGroupId, "Show Knot Values", false);
}

bool RefineNTool::GetEnabling(std::int32_t id) const {
  // Only the knot values switch can be disabled: it needs "Show New Knots" on, but stays enabled
  // without a scene or block.
  if (GetScene() == nullptr || id != kShowKnotsValId) return true;
  const RefineOpt* opt = Options();
  return opt == nullptr || opt->IntValue(RefineOpt::kShowKnots) != 0;
}

bool RefineNTool::GetParameter(Controls& c, std::int32_t id) {
  const RefineOpt* opt = GetScene() != nullptr ? Options() : nullptr;
  const std::int32_t m = MemberOf(id);
  if (opt == nullptr || m < 0) return EditNTool::GetParameter(c, id);
  if (id == kAngleId)
    c.SetReal(id, opt->RealValue(m));
  else
    c.SetLong(id, opt->IntValue(m));
  return true;
}

bool RefineNTool::SetParameter(Controls& c, std::int32_t id) {
  RefineOpt* opt = GetScene() != nullptr ? Options() : nullptr;
  const std::int32_t m = MemberOf(id);
  // Null stands for a missing scene, block or option alike, so one test covers them.
  Tag* t = opt != nullptr && m >= 0 ? opt->MemberTag(m) : nullptr;
  if (t == nullptr) return EditNTool::SetParameter(c, id);
  if (id == kAngleId) {
    // Stored as given: the panel's range is not enforced here.
    if (KindCast<DblCell>(t->GetValue(), DblCell::kClassId) != nullptr)
      static_cast<DblCell*>(t->EditValue())->value = c.GetReal(id);
  } else {
    EditTagInt(*t, c.GetLong(id));
  }
  // The executor does not own the options, so it has to be marked after a write, even one that
  // repeats the old value.
  if (EditWraps* executor = GetExecutor()) executor->SetChangedRec();
  return true;
}
