/*
 * Turns objects or their selected parts by an angle drawn with a sub-tool or typed in a panel. The
 * sub-tool holds the pivot and the angle: the panel reads and writes that angle, and Rotation
 * hands both to the three builders, which return null while there is no rotation. TransformFrame
 * turns object frames, CreateTransformOp moves selected points and BuildClones adds copies. The
 * show-angle switch lives in the modify options, shared by a button, the panel and Draw.
 */
#include "tools/RotateNTool.h"

#include <cmath>
#include <limits>

#include "cell/DblCell.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "options/ModifyOpt.h"
#include "scene/ButKinds.h"
#include "scene/Viewport.h"
#include "tools/CreateOptGroups.h"
#include "tools/RotCSys.h"
#include "tools/RotNurbs.h"

// The buttons sit on the angle sub-tool's row, so without a sub-tool none are made. The "Angl"
// button is added even when the option has no tag to link it to.
RotateNTool::RotateNTool() : ModifySubToolNTool("RotateTool") {
  AngleTool* angle = Angle();
  if (angle == nullptr) return;
  auto* show = new BoolBut<double>("Angl", 1, 0);
  if (const ModifyOpt* opt = GetModifyOpt())
    if (Tag* t = opt->MemberTag(ModifyOpt::kRotShowAng)) show->option = BTagLink(*t->GetMaster());
  angle->ToolButtonRow().AddButton(show);
  AddCloneButtons(*this, angle->buttons);
}

RotateNTool::~RotateNTool() = default;

// The angle is written only after every check has passed, so a false result leaves the caller's
// angle as it was.
bool RotateNTool::Rotation(CSys<double>& pivot, double& angle) const {
  const AngleTool* sub = Angle();
  if (sub == nullptr || !sub->HasContent() || !sub->GetFrame(pivot)) return false;
  angle = sub->GetNumber(AngleTool::kAngle);
  return true;
}

void RotateNTool::Draw(Vpt<double>& vpt, std::int32_t context) {
  ModifyNTool::Draw(vpt, context);
  AngleTool* angle = Angle();
  if (auto* view = dynamic_cast<Viewport*>(&vpt); view != nullptr && angle != nullptr)
    angle->DrawDims(*view, false, ModifyInt(ModifyOpt::kRotShowAng) != 0);
}

void RotateNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  c.AddGroup(kToolGroup, 0, "Tool", 1);
  c.AddReal(kAngleId, kToolGroup, "Angle", kUnitDegrees, 0, 0.0,
            std::numeric_limits<double>::max());
  c.AddBool(kShowAngleId, kToolGroup, "Show Angle", false);
  AddCloneOptions(*this, c, kToolGroup);
}

bool RotateNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  if (GetUcsSnapEnabling(id, enabled)) return enabled;
  if (id == kAngleId) {
    const AngleTool* angle = Angle();
    return angle != nullptr && angle->HasContent();
  }
  return ModifyNTool::GetEnabling(id);
}

bool RotateNTool::GetParameter(Controls& c, std::int32_t id) {
  if (GetUcsSnapParameter(c, id)) return true;
  switch (id) {
    case kAngleId: {
      const AngleTool* angle = Angle();
      c.SetReal(id, angle != nullptr ? angle->GetNumber(AngleTool::kAngle) : 0.0);
      return true;
    }
    case kShowAngleId:
      c.SetLong(id, ModifyInt(ModifyOpt::kRotShowAng));
      return true;
    default:
      return ModifyNTool::GetParameter(c, id);
  }
}

bool RotateNTool::SetParameter(Controls& c, std::int32_t id) {
  if (SetUcsSnapParameter(*this, c, id)) return true;
  switch (id) {
    // A refused value still counts as handled, so the id is not passed on to the base.
    case kAngleId: {
      AngleTool* angle = Angle();
      const double v = c.GetReal(id);
      // An angle without a value would turn every point to NaN.
      if (angle == nullptr || !std::isfinite(v)) return true;
      static_cast<DblCell*>(angle->MemberTagAt(AngleTool::kAngle)->EditValue())->value = v;
      return true;
    }
    case kShowAngleId:
      if (const ModifyOpt* opt = GetModifyOpt())
        if (Tag* t = opt->MemberTag(ModifyOpt::kRotShowAng)) EditTagInt(*t, c.GetLong(id));
      return true;
    default:
      return ModifyNTool::SetParameter(c, id);
  }
}

CSys<double>* RotateNTool::TransformFrame(std::int32_t target, std::int32_t copy) {
  CSys<double> pivot;
  double angle = 0;
  CSys<double> f;
  if (!Rotation(pivot, angle) || !ActivationFrame(target, f)) return nullptr;
  // Copies count from 0 here: at 30 degrees copy 0 turns by 30 and copy 2 by 90, in step with
  // BuildRotatedClones, which counts from 1. TurnDir and TurnPoint read the pivot frame and angle
  // alone, so f as in and out frame does not affect the result.
  const RotCSys<double> turn(f, f, pivot, (static_cast<double>(copy) + 1) * angle);
  // The axes turn as directions and are then scaled to unit length, while the origin turns as a
  // point and so swings round the pivot.
  return new CSys<double>(Unit(turn.TurnDir(f.xAxis)), Unit(turn.TurnDir(f.yAxis)),
                          Unit(turn.TurnDir(f.zAxis)), turn.TurnPoint(f.origin));
}

ModifyNurbs* RotateNTool::CreateTransformOp(Nurbs& model, const Cell* selection,
                                            const CSys<double>& frame) {
  CSys<double> pivot;
  double angle = 0;
  if (!Rotation(pivot, angle)) return nullptr;
  return new RotNurbs(model, selection, frame, pivot, angle);
}

Nurbs* RotateNTool::BuildClones(const Nurbs& model, const Cell* selection,
                                const CSys<double>& frame, std::int32_t count) {
  CSys<double> pivot;
  double angle = 0;
  if (!Rotation(pivot, angle)) return nullptr;
  return RotNurbs::BuildRotatedClones(model, selection, frame, pivot, angle, count);
}
