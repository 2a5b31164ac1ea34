/*
 * Adds a placed point to a target model. The constructor builds the point sub-tool as a member and
 * gives its button set a bar group. Panel reads and writes go to the shared option groups first,
 * then to this tool's own mode, then to the base class. Commit takes the sub-tool's start handle,
 * maps its position into the target's frame and adds it to a copy of the model it is handed.
 * ApplyBoolean then passes that model on as the finished result.
 */
#include "tools/PointNTool.h"

#include <memory>

#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "geom/CSys.h"
#include "model/CloneWrapNurbs.h"
#include "model/EditNurbs.h"
#include "objects/Controls.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "tools/CreateOptGroups.h"
#include "tools/DrawingToolOps.h"
#include "tools/HndLeg.h"
#include "tools/PointCsTool.h"

namespace {

constexpr const char* kModeTexts[] = {"Off", "Add", "Cut"};
constexpr LabelTable kModeItems{kModeTexts, 3};

}  // namespace

PointNTool::PointNTool() {
  BuildMembers();
  AddBarGroup();
}

void PointNTool::AddBarGroup() {
  auto* tool = pointTag != nullptr ? dynamic_cast<PointCsTool*>(pointTag->GetValue()) : nullptr;
  // A bar link that still resolves ends the call, so calling this again adds no second group.
  if (tool == nullptr || tool->buttons.groupLinks[BarButtons::kBarGroup].Get() != nullptr) return;
  Opt* store = OptHolder().Get();
  Tag* shown = store != nullptr ? store->MemberTag(Opt::kCreateButtons) : nullptr;
  tool->buttons.AddBarGroup(shown != nullptr ? TagLink(*shown->GetMaster()) : TagLink());
}

PointNTool::~PointNTool() = default;

void PointNTool::BuildMembers() {
  // The count is taken once, before the base adds to the list. With 0 members both tests pass on
  // the same n, so the base's member and then "PointT" are added; past kToolMember nothing is
  // added and pointTag stays as it was.
  const std::int32_t n = GetMemberCount();
  if (n == 0) CreateNTool::BuildMembers();
  if (n <= kToolMember) AddMember(pointTag, "PointT", new PointCsTool);
}

const PointCsTool* PointNTool::PointTool() const {
  return pointTag != nullptr ? static_cast<const PointCsTool*>(pointTag->GetValue()) : nullptr;
}

const Tool<double>* PointNTool::GetTool() const {
  return PointTool();
}

Tool<double>* PointNTool::GetToolForEdit() {
  // Quiet: handing the sub-tool out marks nothing changed.
  return pointTag != nullptr ? static_cast<PointCsTool*>(pointTag->GetValue()) : nullptr;
}

void PointNTool::ResetDefaults() {
  // The downcast holds because GetToolForEdit hands out the PointCsTool of pointTag under its base
  // type.
  if (Tool<double>* sub = GetToolForEdit()) static_cast<PointCsTool*>(sub)->ResetDefaults();
}

std::int32_t PointNTool::Activate() {
  AttachSubToolSources(*this);
  return CreateNTool::Activate();
}

void PointNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  AddObjectOptions(c, true);
  c.AddCycleList(kModeId, kObjectGroup, "Mode", kModeItems, false);
  c.AddSeparator(kObjectSep2, kObjectGroup);
  c.AddBool(kCreateButtonsId, kObjectGroup, "Show Create Buttons", false);
}

bool PointNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  if (GetUcsSnapEnabling(id, enabled)) return enabled;
  // Of the object group just the recentre switch is asked; its other ids fall through and stay
  // enabled.
  if (id == kReCenterId && GetObjectEnabling(id, enabled)) return enabled;
  return true;
}

bool PointNTool::GetParameter(Controls& c, std::int32_t id) {
  if (GetUcsSnapParameter(c, id)) return true;
  if (GetObjectParameter(c, id)) return true;
  if (id == kModeId) {
    const CreateNToolOpt* opt = GetCreateOpt();
    if (opt == nullptr) return false;
    c.SetLong(id, opt->IntValue(CreateNToolOpt::kPntBoolMode));
    return true;
  }
  return CreateNTool::GetParameter(c, id);
}

bool PointNTool::SetParameter(Controls& c, std::int32_t id) {
  // The first group that claims the id ends the search, so the base sees an id after both groups
  // and "Mode" have declined it.
  if (SetUcsSnapParameter(*this, c, id)) return true;
  if (SetObjectParameter(c, id)) return true;
  if (id == kModeId) {
    CreateNToolOpt* opt = GetCreateOptForEdit();
    Tag* t = opt != nullptr ? opt->MemberTag(CreateNToolOpt::kPntBoolMode) : nullptr;
    auto* mode = t != nullptr ? KindCast<EnumICell>(t->GetValue(), EnumICell::kClassId) : nullptr;
    if (mode == nullptr) return false;
    // Stored quietly: no commit reads the mode, so nothing is to be redone.
    mode->Set(c.GetLong(id));
    return true;
  }
  return CreateNTool::SetParameter(c, id);
}

CacheParam* PointNTool::Commit(SObject<Nurbs>& holder, Nurbs* focusModel) {
  const PointCsTool* sub = PointTool();
  const HndLeg* point = sub != nullptr ? sub->GetStartHandle() : nullptr;
  if (point == nullptr) return nullptr;
  Wrap<double>* target = TargetWrap();
  if (!IsUsableTarget(target)) return nullptr;
  CSys<double> draw;
  sub->GetFrame(draw);
  CSys<double> frame = target->GetCSys();
  const CreateNToolOpt* opt = GetCreateOpt();
  // A plain target made for this drawing may take the drawing frame as its own, with the z axis
  // passed ahead of the y axis. The local frame is replaced too, because the point below must be
  // mapped with the axes the target now has.
  if (targetCreated && opt != nullptr && opt->IntValue(CreateNToolOpt::kReCenter) != 0 &&
      target->kind == Wrap<double>::kPlainNurbs) {
    frame = CSys<double>(draw.xAxis, draw.zAxis, draw.yAxis, draw.origin);
    target->SetCSys(frame, false);
  }
  // Exact also in a scaled or sheared target; a singular one takes nothing.
  CSys<double> into;
  if (!IntoFrame(frame, into)) return nullptr;
  const Vec3<double> local = into.ToGlobal(point->GetPos());

  // The working copy is freed on a failed Add as well as after the clone is taken. The holder is
  // set last, so every earlier return leaves it as it came.
  std::unique_ptr<EditNurbs> op(focusModel != nullptr ? new EditNurbs(*focusModel) : new EditNurbs);
  if (!op->points.points.Add(Pnt<double>::New(local.x, local.y, local.z))) return nullptr;
  op->RemapFromSource(EditNurbs::kCompactNames);
  holder.Set(CloneWrapNurbs(*op));
  return nullptr;
}

CacheParam* PointNTool::ApplyBoolean(SObject<EditNurbs>& holder, Nurbs& shape, const CacheParam*,
                                     Nurbs*) {
  // The commit's model is the whole new model already: combined with the
  // snapshot again it would hold the snapshot's elements twice, and the
  // boolean keeps no points of no element, so the new point would be lost.
  auto* op = new EditNurbs;
  op->CopyFrom(shape);
  holder.Set(op);
  return nullptr;
}
