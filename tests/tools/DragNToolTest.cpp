// The drag tool: identity, members and buttons, its panel, the drag
// handle's displacement applied to the targets' snapshots by the touch
// rule, the pressed pick on curves, and the touch selection of object mode
// with its frames. Handles are made as a hover makes them, from candidates
// on the scene's event; activation and drags run inside the rig's open undo
// step, as the host plug-in drives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/TagInt.h"
#include "element/EventSnaps.h"
#include "element/GeomPick.h"
#include "geom/Seg3.h"
#include "objects/NObj.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "support/EditToolRig.h"
#include "support/EditToolRigOf.h"
#include "support/TransformFixtures.h"
#include "support/TransformTargets.h"
#include "tools/DragNTool.h"

namespace {

using V3 = Vec3<double>;

using xformtargets::PointOf;
using xformtargets::SharedLines;
using xformtargets::StoreModify;

// The drag tool over selected objects of unit lines (x, 0, 0) to (x, 1, 0).
struct DragRig : editrig::ToolRigOf<DragNTool> {
  DragRig() { scene.event->snaps.Set(new EventSnaps<double>(CSys<double>(), *scene.event)); }
  DragTool<double>& Drag() { return *tool.SubTool(); }
  // The activation, with the targets' list as the one that took them (the
  // handle collects only on such wraps).
  void Activate() {
    ASSERT_EQ(tool.Activate(), 0);
    Wraps* list = tool.GetTargets();
    ASSERT_NE(list, nullptr);
    for (std::int32_t i = 0; i < list->Count(); ++i)
      if (Wrap<double>* w = list->Get(i)) w->selectionList = WrapsLink(*list->GetMaster());
  }
  // A candidate under the cursor on w's model, at a screen distance.
  void Candidate(CreateTargetWrap& w, const V3& at, GeomPick* g, double scrDist = 0) {
    auto* p = new GeomEventPick(0x1000, at, {}, scrDist, 0);
    p->wrap = WrapLink(*w.GetMaster());
    if (const NurbsCache* c = w.GetNurbsCache(); c != nullptr && c->model.Get() != nullptr)
      p->nurbs = NurbsLink(*c->model.Get()->GetMaster());
    p->geomPick.Set(g);
    scene.event->snaps.Get()->AddCandidate(EventSnaps<double>::Hold(p));
  }
  // The handle a hover over the candidates makes in the edit mode.
  DragHnd<double>& Hover() {
    const std::int32_t mode = scene.GetEditMode();
    auto* h = new DragHnd<double>(*scene.event, mode, Drag().Collects(mode));
    Drag().dragHnd.Set(h);
    Drag().handle = SSlave<PosHnd<double>>(h->GetPickLink());
    return *h;
  }
  // The handle dragged to start + d, then the change step.
  void DragBy(const V3& d) {
    DragHnd<double>& h = *Drag().dragHnd.Get();
    h.position = h.startPosition + d;
    Drag().SetChanged();
    tool.ClearChangedRec();
  }
};


}  // namespace

TEST(DragNTool, IdentityMembersAndTheButtonRow) {
  SnapStore store;
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("DragNTool"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(DragNTool::kClassId, TestCrc64We("DragNTool"));
  EXPECT_EQ(e->parentId, TestCrc64We("ModifyNTool"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(DragNTool::kClassId));
  auto* t = dynamic_cast<DragNTool*>(made.get());
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetDisplayName(), "Drag");
  EXPECT_TRUE(t->HasTool());
  ASSERT_EQ(t->GetMemberCount(), 2);
  EXPECT_STREQ(t->GetMember(0)->GetName().GetText(), "Modify");
  EXPECT_STREQ(t->GetMember(1)->GetName().GetText(), "Tool");
  DragTool<double>* drag = t->SubTool();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(t->GetTool(), drag);
  EXPECT_EQ(drag->GetParent(), t->GetMember(1));
  EXPECT_EQ(drag->dragHnd.Get(), nullptr);
  EXPECT_EQ(drag->ucs.Get(), nullptr);
  t->BuildMembers();
  EXPECT_EQ(t->GetMemberCount(), 2);
  // No handle: nothing to apply.
  Vec3<double> d;
  EXPECT_FALSE(t->DragVector(d));
  EXPECT_FALSE(t->HasTarget());
  EXPECT_EQ(t->TransformFrame(0, 0), nullptr);

  // "Touch Sel" first, two cells wide, then the clone buttons, in one row.
  const BarButtons& buttons = drag->buttons;
  ASSERT_EQ(buttons.groups.GetCount(), 1);
  const ButGroup<double>& row = *buttons.groups[0];
  ASSERT_EQ(row.GetCount(), 5);
  const But<double>& touch = *row[0];
  EXPECT_STREQ(touch.label.GetText(), "Touch Sel");
  EXPECT_EQ(touch.cells.min.x, 0);
  EXPECT_EQ(touch.cells.min.y, 0);
  EXPECT_EQ(touch.cells.max.x, 2);
}

TEST(DragNTool, PanelRowsAndTheTouchOption) {
  DragRig r;
  r.tool.AddDescription(r.controls);
  const std::vector<std::string> rows = {
      "group 3000 0 'Tool' 1",
      "bool 3001 3000 'Touch Auto-Selection'",
      "separator 3013 3000 ''",
      "bool 3014 3000 'Clone <Ctrl>'",
      "long 3015 3000 'Clone Count' 1..2147483647 step 1",
      "cycle 3016 3000 'Clone Spacing' [Object|Instance]",
  };
  EXPECT_EQ(r.controls.LinesFrom(3000, -1), rows);
  EXPECT_TRUE(r.controls.Has(1000));
  EXPECT_TRUE(r.controls.Has(1020));

  // 3001 reads as a real; a write does not mark the tool changed.
  ASSERT_TRUE(r.tool.GetParameter(r.controls, DragNTool::kTouchId));
  EXPECT_EQ(r.controls.setReals[DragNTool::kTouchId], 1.0);
  r.tool.ClearChangedRec();
  r.controls.inLong = 0;
  EXPECT_TRUE(r.tool.SetParameter(r.controls, DragNTool::kTouchId));
  EXPECT_FALSE(r.tool.IsChanged());
  EXPECT_EQ(StoreModify().IntValue(ModifyOpt::kDragTouch), 0);
  r.controls.setReals.clear();
  ASSERT_TRUE(r.tool.GetParameter(r.controls, DragNTool::kTouchId));
  EXPECT_EQ(r.controls.setReals[DragNTool::kTouchId], 0.0);
  EXPECT_TRUE(r.tool.GetEnabling(DragNTool::kTouchId));
  EXPECT_FALSE(r.tool.GetParameter(r.controls, 3002));
}

// Element mode, a press on element 1 of three: with touch on and no
// selection only the pressed element moves; with it off every element; a
// selection moves whether it is on or off.
TEST(DragNTool, TheTouchRuleDecidesWhatMoves) {
  const struct {
    const char* what;
    std::int32_t touch;
    std::int32_t selected;  // -1 none
    std::vector<bool> moved;
  } rows[] = {
      {"touch, no selection", 1, -1, {false, true, false}},
      {"no touch, no selection", 0, -1, {true, true, true}},
      {"touch, a selection", 1, 2, {false, false, true}},
      {"no touch, a selection", 0, 2, {false, false, true}},
  };
  const V3 d{0.5, 0, 2};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DragRig r;
    r.scene.editMode = 1;
    r.controls.inLong = row.touch;
    ASSERT_TRUE(r.tool.SetParameter(r.controls, DragNTool::kTouchId));
    CreateTargetWrap& w = r.AddObject(SharedLines(3));
    if (row.selected >= 0) w.nobj->cache.elementSelection.array.Add(row.selected);
    r.Activate();
    EXPECT_EQ(r.tool.HoldsSelection(1), row.selected >= 0);
    r.Candidate(w, {1, 0.5, 0}, new CurPick(1, 0, -1, 0.5));
    r.Hover();
    EXPECT_EQ(r.tool.HasTarget(), row.touch == 1 && row.selected < 0);
    r.DragBy(d);
    // Twice the same drag: from the snapshot, not added up.
    r.DragBy(d);
    for (std::int32_t e = 0; e < 3; ++e) {
      const V3 start{static_cast<double>(e), 0, 0};
      xformfix::ExpectNear(PointOf(w, 2 * e), row.moved[e] ? start + d : start, 1e-12,
                           row.moved[e] ? "moved" : "kept");
    }
  }
}

// A press on a curve at a parameter (point mode, nothing selected): the
// curve follows the pointer there.
TEST(DragNTool, ACurveFollowsThePointerAtThePressedParameter) {
  DragRig r;
  r.scene.editMode = 3;
  CreateTargetWrap& w = r.AddObject(SharedLines(1));
  r.Activate();
  const double t = 0.3;
  r.Candidate(w, {0, t, 0}, new CurPick(0, 0, -1, t));
  r.Hover();
  ASSERT_TRUE(r.tool.HasTarget());
  const V3 d{2, 0, 1};
  r.DragBy(d);
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  const Seg3<double>* seg = m->elements[0]->GetEdgeSeg(EdgTopo{0, 0, 0});
  ASSERT_NE(seg, nullptr);
  V3 at{0, 0, 0};
  seg->PointAt(at, t);
  xformfix::ExpectNear(at, V3{0, t, 0} + d, 1e-10, "curve at t");
}

// Object mode: a press touching a fixed child and another object selects
// the child's parent alone, then adds the other; they become the targets.
// The pressed child's parent follows the pointer from the child's pick,
// clone k at k + 1 times that; the other target keeps its frame.
TEST(DragNTool, ObjectModeSelectsAndMovesWhatThePressTouched) {
  DragRig r;
  CreateTargetWrap& parent = r.scene.AddListedTarget(SharedLines(1));
  CreateTargetWrap& child = r.scene.AddListedTarget(SharedLines(1));
  CreateTargetWrap& other = r.scene.AddListedTarget(SharedLines(1));
  CreateTargetWrap::Adopt(parent, child);
  ASSERT_TRUE(EditTagInt(*child.nobj->GetMember(NObj::kParentFix), 1));
  r.Activate();
  ASSERT_EQ(r.tool.TargetCount(), 0);
  r.Candidate(child, {0, 0, 0.5}, new CurPick(0, 0, -1, 0.5));
  r.Candidate(other, {3, 0, 0}, new CurPick(0, 0, -1, 0.5), 1);
  DragHnd<double>& h = r.Hover();
  r.scene.event->type = 0;
  r.tool.ProcessEvent();
  EXPECT_EQ(r.scene.selected, (std::vector<Wrap<double>*>{&parent, &other}));
  ASSERT_EQ(r.tool.TargetCount(), 2);

  const EventPick* grab = h.grab.Get();
  ASSERT_NE(grab, nullptr);
  ASSERT_EQ(grab->GetWrap().Get(), &child);
  h.position = grab->pos + V3{1, 0, 2};
  for (std::int32_t k : {0, 2}) {
    std::unique_ptr<CSys<double>> f(r.tool.TransformFrame(0, k));
    ASSERT_NE(f, nullptr) << k;
    xformfix::ExpectNear(f->origin, V3{1, 0, 2} * static_cast<double>(k + 1), 1e-12, "parent");
  }
  EXPECT_EQ(r.tool.TransformFrame(1, 0), nullptr);
  r.DragBy(V3{1, 0, 2});
  xformfix::ExpectNear(parent.GetCSys().origin, {1, 0, 2}, 1e-12, "parent moved");
  xformfix::ExpectNear(other.GetCSys().origin, {0, 0, 0}, 0, "other kept");
}
