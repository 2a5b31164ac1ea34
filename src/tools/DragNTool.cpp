/*
 * Turns the displacement of the drag handle into move operations, translated clones or new object
 * frames. The handle belongs to the sub tool and is replaced while the pointer hovers, so the
 * methods fetch it anew on each call and answer null or false without one. In object mode
 * ProcessEvent first turns the touched objects into the targets, because TransformFrame works from
 * the targets and frames taken at activation. The parameter methods try the touch id, then the
 * snap helpers, then ModifyNTool.
 */
#include "tools/DragNTool.h"

#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "options/ModifyOpt.h"
#include "scene/BScene.h"
#include "scene/ButKinds.h"
#include "tools/CreateOptGroups.h"
#include "tools/CsTool.h"
#include "tools/ModifyNurbs.h"
#include "tools/ModifyToolOptions.h"
#include "tools/MoveNurbs.h"

DragNTool::DragNTool() : ModifySubToolNTool("Tool") {
  DragTool<double>* drag = SubTool();
  ModifyOpt* opt = EditModifyOpt();
  Tag* touch = opt != nullptr ? opt->MemberTag(ModifyOpt::kDragTouch) : nullptr;
  // Without the sub tool or the touch option the clone buttons are left out as well.
  if (drag == nullptr || touch == nullptr) return;
  auto* b = new BoolBut<double>("Touch Sel", 0, 0);
  b->SetCellSize(2, 1);
  b->option = BTagLink(*touch->GetMaster());
  RowGroupOf(drag->buttons).AddButton(b);
  AddCloneButtons(*this, drag->buttons);
}

std::int32_t DragNTool::Activate() {
  BScene* scene = GetBScene();
  // The plane link is renewed at each activation because the scene's focus may have moved to
  // another plane; DragTool reads it on hover to decide on a constraint.
  DragTool<double>* drag = SubTool();
  if (scene != nullptr && drag != nullptr)
    drag->ucs = SSlave<Ucs<double>, Cell>(*scene->focus.ucs.GetMaster());
  return ModifyNTool::Activate();
}

// When this answers false, d is left as it was, so callers must test the result before using it. A
// start of (1, 2, 0) and a position of (4, 2, 0) give (3, 0, 0).
bool DragNTool::DragVector(Vec3<double>& d) const {
  const DragTool<double>* drag = SubTool();
  const DragHnd<double>* h = drag != nullptr ? drag->dragHnd.Get() : nullptr;
  if (h == nullptr) return false;
  d = h->position - h->startPosition;
  return true;
}

ModifyNurbs* DragNTool::CreateTransformOp(Nurbs& model, const Cell* selection,
                                          const CSys<double>& frame) {
  Vec3<double> d;
  if (!DragVector(d)) return nullptr;
  // The operation gets the vector converted by the object's frame, while BuildClones hands over
  // the unconverted vector together with the frame.
  return new MoveNurbs(model, selection, ModifyNurbs::LocalVector(d, frame));
}

Nurbs* DragNTool::BuildClones(const Nurbs& model, const Cell* selection,
                              const CSys<double>& frame, std::int32_t count) {
  Vec3<double> d;
  if (!DragVector(d)) return nullptr;
  return ModifyNurbs::BuildTranslatedClones(model, selection, frame, count, d);
}

bool DragNTool::HasTarget() const {
  const DragTool<double>* drag = SubTool();
  const DragHnd<double>* h = drag != nullptr ? drag->dragHnd.Get() : nullptr;
  // A handle made without collecting has empty pick lists and so gives no target, even with the
  // option on.
  if (h == nullptr || ModifyInt(ModifyOpt::kDragTouch) == 0) return false;
  return h->elementPicks.GetCount() > 0 || h->edgePicks.GetCount() > 0 ||
         h->onEdgePicks.GetCount() > 0 || h->pointPicks.GetCount() > 0;
}

// The edit mode argument is not used: the flag already describes the mode the targets were taken
// in.
bool DragNTool::HoldsSelection(std::int32_t) const {
  const Wraps* targets = GetTargets();
  return targets != nullptr && targets->flag != 0;
}

namespace {

// The wrap that moves for w: a plug-in object's child with "ParentFix" set
// gives way to its parent, as long as the rule holds.
Wrap<double>* MovedWrap(Wrap<double>* w) {
  // Climbs one parent per pass, so a child fixed to a parent that is itself fixed ends at the
  // grandparent. It steps only onto live parents, so a live wrap never leads to a dead one.
  while (w != nullptr && w->IsAlive() &&
         (w->kind == Wrap<double>::kParametric || w->kind == Wrap<double>::kPlainNurbs)) {
    const NObj* core = w->GetNObj();
    WrapLink parent;
    if (core == nullptr || core->GetInt(NObj::kParentFix) == 0 || !w->GetParentWrap(parent) ||
        parent.Get() == nullptr || !parent.Get()->IsAlive())
      break;
    w = parent.Get();
  }
  return w;
}

}  // namespace

CSys<double>* DragNTool::TransformFrame(std::int32_t target, std::int32_t copy) {
  const DragTool<double>* drag = SubTool();
  const DragHnd<double>* h = drag != nullptr ? drag->dragHnd.Get() : nullptr;
  Wraps* targets = GetTargets();
  Wrap<double>* wrap = targets != nullptr ? targets->Get(target) : nullptr;
  CSys<double> f0;
  if (h == nullptr || wrap == nullptr || !wrap->HasFocusBuff() || !ActivationFrame(target, f0))
    return nullptr;
  Vec3<double> shift = h->position - h->startPosition;
  // Without a grabbed pick all targets share the handle's own displacement.
  if (const EventPick* pressed = h->grab.Get()) {
    // The pressed object follows the pointer from where it was grabbed (a
    // fixed child's parent from the child's pick); the others stay.
    if (MovedWrap(pressed->GetWrap().Get()) != wrap) return nullptr;
    shift = h->position - pressed->pos;
  }
  // With a shift of (2, 0, 0), copy 0 keeps it and copy 2 moves by (6, 0, 0).
  if (copy != 0) shift = shift * static_cast<double>(copy + 1);
  // Starts from the frame saved at activation, not the current one, so repeated calls during a
  // drag do not add up. Only the origin changes; the axes stay, and the caller receives a new
  // frame.
  auto* f = new CSys<double>(f0);
  f->origin = f0.origin + shift;
  return f;
}

bool DragNTool::SelectTouched() {
  const DragTool<double>* drag = SubTool();
  const DragHnd<double>* h = drag != nullptr ? drag->dragHnd.Get() : nullptr;
  if (h == nullptr) return false;
  bool any = false;
  for (const WrapLink* link : h->wraps) {
    Wrap<double>* w = MovedWrap(link != nullptr ? link->Get() : nullptr);
    if (w == nullptr || !w->IsAlive()) continue;
    // The first usable wrap replaces the old selection and later ones extend it. If no wrap is
    // usable, the old selection stays.
    if (any)
      w->AddToSelection();
    else
      w->Select();
    any = true;
  }
  return any;
}

std::int32_t DragNTool::ProcessEvent() {
  BScene* scene = GetBScene();
  const Event<double>* e = scene != nullptr ? scene->GetEvent() : nullptr;
  // SelectTouched stands last because it changes the selection; the cheaper tests must all pass
  // before it runs.
  if (HasTool() && e != nullptr && e->type == 0 && scene->GetEditMode() == 0 &&
      SelectTouched()) {
    // The new selection becomes the targets.
    Deactivate();
    Activate();
  }
  // Runs after a reselection too, so the press that picked the objects can also start dragging
  // them.
  return Choice::ProcessEvent();
}

void DragNTool::AddDescription(Controls& c) {
  AddUcsSnapOptions(c);
  c.AddGroup(kToolGroup, 0, "Tool", 1);
  c.AddBool(kTouchId, kToolGroup, "Touch Auto-Selection", false);
  AddCloneOptions(*this, c, kToolGroup);
}

bool DragNTool::GetEnabling(std::int32_t id) const {
  bool enabled = true;
  // The helper's result says whether the id is one of its own; the actual answer comes back in
  // enabled.
  if (GetUcsSnapEnabling(id, enabled)) return enabled;
  return ModifyNTool::GetEnabling(id);
}

bool DragNTool::GetParameter(Controls& c, std::int32_t id) {
  if (id == kTouchId) {
    c.SetReal(id, ModifyInt(ModifyOpt::kDragTouch) != 0 ? 1.0 : 0.0);
    return true;
  }
  if (GetUcsSnapParameter(c, id)) return true;
  return ModifyNTool::GetParameter(c, id);
}

bool DragNTool::SetParameter(Controls& c, std::int32_t id) {
  if (id == kTouchId) {
    // A display choice for the next press: nothing to rebuild.
    SetModifyIntQuiet(*this, ModifyOpt::kDragTouch, c.GetLong(id));
    return true;
  }
  if (SetUcsSnapParameter(*this, c, id)) return true;
  return ModifyNTool::SetParameter(c, id);
}
