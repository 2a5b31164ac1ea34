// The screen tools: the handle tool's drag and colours, the drag tool's
// hover, release, collection rule and picked selections, and the registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "cell/TestCrc.h"
#include "scene/UcsConstr.h"
#include "support/DragPickRig.h"
#include "support/SnapScene.h"
#include "support/ToolStandIns.h"
#include "tools/DragTool.h"

namespace {

using V3 = Vec3<double>;

// The drag transform tool as the drag tool sees it: its first member an
// option block whose first option is "touch", then the drag tool in "Tool".
class PlainOwner : public HCell {
 public:
  explicit PlainOwner(std::int32_t touch) {
    auto* block = new HCell;
    block->AddMember(touchTag, "TouchSel", new IntCell(touch));
    AddMember(options, "Options", block);
    AddMember(toolTag, "Tool", new DragTool<double>);
  }
  DragTool<double>& Tool() { return *static_cast<DragTool<double>*>(toolTag->GetValue()); }
  Tag* options = nullptr;
  Tag* touchTag = nullptr;
  Tag* toolTag = nullptr;
};

// An owner that answers the selection question: a selection in one mode.
class SelectingOwner : public PlainOwner, public DragSelectionOwner {
 public:
  SelectingOwner(std::int32_t touch, std::int32_t selectedMode)
      : PlainOwner(touch), selectedMode(selectedMode) {}
  bool HoldsSelection(std::int32_t editMode) const override { return editMode == selectedMode; }
  std::int32_t selectedMode;
};

// A snapping scene with one line along x from 0 to 4, edge snapping alone.
struct HoverRig {
  HoverRig() {
    // The drag transform tool's bar, as when its tool starts: the focus
    // refreshes its plane on every hover.
    r.scene.focus.activeClassId = standins::kDragNTool;
    r.AllOff();
    r.Set(SnapOpt::kEdg, 1);
    line = &r.Add(LineModel({0, 0, 0}, {4, 0, 0}));
  }
  // An event of the type with the cursor over p at screen pixel (0, 0).
  void At(std::int32_t type, const V3& p) { r.Aim(p, type); }
  // The same over the one button of AddButton.
  void AtButton(std::int32_t type) {
    const V3 z = r.vpt->viewPlane.zAxis;
    r.event->At(type, *r.vpt, V3{1, 0, 0} + z * 100.0, z * -1.0, 0, 0, 783, 563);
  }
  static void AddButton(ScreenTool<double>& t) {
    t.buttons.AddGroup(TagLink())->AddButton(new But<double>("B", 0, 0));
  }
  SnapRig r;
  SnapBWrap* line;
};

// A scene whose snapping leaves the event without a snap result, or with
// an empty one.
class NoSnapScene : public FocusTestScene {
 public:
  NoSnapScene() : event(new TestEvent), vpt(new TestViewport) {
    focus.event.Set(event);
    focus.viewport.Set(vpt);
  }
  void Snap(Hnd<double>*, bool) override {
    ++snaps;
    event->snaps.Set(empty ? new EventSnaps<double>(CSys<double>(), *event) : nullptr);
  }
  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
  int snaps = 0;
  bool empty = false;
};

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

}  // namespace

// Class ids are stored: typed as the CRC-64/WE of the names, and the
// registry's parents of each.
TEST(ScreenTools, RegistryNamesAndParentsByteForByte) {
  static_assert(ScreenTool<double>::kClassId == 0x8882D56B1EC055F9ull);
  static_assert(HndTool<double>::kClassId == 0x644946CAFF308B92ull);
  static_assert(DragTool<double>::kClassId == 0x86FFBF05B80C59E5ull);
  static_assert(Tool<double>::kClassId == 0x2DD42FCC72FF6FCDull);
  static_assert(Tool<double>::kScreenToolId == ScreenTool<double>::kClassId);
  const struct {
    const char* name;
    const char* parent;
  } rows[] = {{"SCR_TOOLD", "TOOLD"}, {"HND_TOOLD", "SCR_TOOLD"}, {"DRAG_TOOLD", "HND_TOOLD"}};
  for (const auto& row : rows) {
    const ClassEntry* e = ClassRegistry::Find(TestCrc64We(row.name));
    ASSERT_NE(e, nullptr) << row.name;
    EXPECT_STREQ(e->name(), row.name);
    EXPECT_EQ(e->parentId, TestCrc64We(row.parent)) << row.name;
  }
  for (const char* kind : {"HND_TOOLD", "SCR_TOOLD", "TOOLD"})
    EXPECT_TRUE(ClassRegistry::IsKindOf(DragTool<double>::kClassId, TestCrc64We(kind))) << kind;
  EXPECT_FALSE(ClassRegistry::IsKindOf(DragTool<double>::kClassId, Tool<double>::kBToolId));
  // The handle and drag tools are made by id, empty.
  std::unique_ptr<Cell> drag(ClassRegistry::Create(DragTool<double>::kClassId));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->ClassId(), DragTool<double>::kClassId);
  auto& d = static_cast<DragTool<double>&>(*drag);
  EXPECT_EQ(d.dragHnd.Get(), nullptr);
  EXPECT_EQ(d.handle.Get(), nullptr);
  EXPECT_EQ(d.ucs.Get(), nullptr);
  EXPECT_EQ(d.lastType, -1);
  EXPECT_EQ(d.GetSerial(), 0);
  std::unique_ptr<Cell> hnd(ClassRegistry::Create(HndTool<double>::kClassId));
  ASSERT_NE(hnd, nullptr);
  EXPECT_EQ(hnd->ClassId(), HndTool<double>::kClassId);
}

// The handle draws whatever the flags: red while a press or drag is under
// way, dark red otherwise; the buttons only with bit 2.
TEST(ScreenTools, HandleColourFollowsTheLastEvent) {
  HndTool<double> t;
  PosHnd<double> h;
  h.position = {1, 2, 3};
  t.handle = SSlave<PosHnd<double>>(h.GetPickLink());
  HoverRig::AddButton(t);
  const struct {
    std::int32_t last, flags;
    const char* first;
    bool buttons;
  } rows[] = {{-1, 0, "Point3D 1 2 3 | 3 6", false},
              {0, 0, "Point3D 1 2 3 | 3 7", false},
              {2, 4, "Point3D 1 2 3 | 3 7", true},
              {1, 4, "Point3D 1 2 3 | 3 6", true},
              {3, 1, "Point3D 1 2 3 | 3 6", false}};
  for (const auto& row : rows) {
    TestViewport vpt;
    t.lastType = row.last;
    t.Draw(vpt, row.flags);
    ASSERT_FALSE(vpt.calls.empty());
    EXPECT_EQ(vpt.calls.front(), row.first) << row.last;
    EXPECT_EQ(vpt.calls.size() > 1, row.buttons) << row.last;
  }
  // Each handler leaves its event type.
  HoverRig rig;
  const std::int32_t types[] = {3, 0, 2, 1};
  for (std::int32_t type : types) {
    rig.At(type, {9, 9, 0});
    Tool<double>& tool = t;
    if (type == 3) tool.OnMove(rig.r.scene);
    if (type == 0) tool.OnPress(rig.r.scene);
    if (type == 2) tool.OnDrag(rig.r.scene);
    if (type == 1) tool.OnRelease(rig.r.scene);
    EXPECT_EQ(t.lastType, type);
  }
}

// A drag that no button takes moves the handle to the snapped point and
// marks the tool changed; a held button keeps the drag.
TEST(ScreenTools, HandleToolDragSnapsTheHandleUnlessAButtonHoldsIt) {
  HoverRig rig;
  HndTool<double> t;
  PosHnd<double> h;
  t.handle = SSlave<PosHnd<double>>(h.GetPickLink());
  t.ClearChangedRec();
  const std::int32_t serial = t.GetSerial();
  rig.At(2, {2.5, 0.0001, 0});
  EXPECT_EQ(t.OnDrag(rig.r.scene), 0);
  ExpectNear(h.position, {2.5, 0, 0});
  EXPECT_TRUE(t.IsChanged());
  t.ClearChangedRec();
  EXPECT_EQ(t.GetSerial(), serial + 1);

  HoverRig::AddButton(t);
  rig.AtButton(0);
  EXPECT_EQ(t.OnPress(rig.r.scene), 1);
  rig.AtButton(2);
  EXPECT_EQ(t.OnDrag(rig.r.scene), 3);
  ExpectNear(h.position, {2.5, 0, 0});
  EXPECT_FALSE(t.IsChanged());
  EXPECT_EQ(t.OnRelease(rig.r.scene), 2);
  HndList list;
  list.Add(&h);
  t.GetHandles(list);
  EXPECT_EQ(list.GetCount(), 0);
}

// A hover over a button answers 4 and keeps the drag handle; elsewhere 0
// and a new handle at the snapped point; where nothing snaps the old one
// stays.
TEST(DragTool, HoverRemakesTheHandleOnlyWhereSomethingSnaps) {
  HoverRig rig;
  DragTool<double> t;
  HoverRig::AddButton(t);
  rig.At(3, {1, 0.0001, 0});
  EXPECT_EQ(t.OnMove(rig.r.scene), 0);
  DragHnd<double>* first = t.dragHnd.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(t.handle.Get(), first);
  ExpectNear(first->position, {1, 0, 0});
  EXPECT_FALSE(t.HasContent());

  rig.AtButton(3);
  EXPECT_EQ(t.OnMove(rig.r.scene), 4);
  EXPECT_EQ(t.dragHnd.Get(), first);

  // The working plane always gives this scene's snapping a pick: a scene
  // whose snapping finds nothing.
  NoSnapScene none;
  none.event->At(3, *none.vpt, {2, 3, 100}, {0, 0, -1});
  EXPECT_EQ(t.OnMove(none), 0);
  none.empty = true;
  EXPECT_EQ(t.OnMove(none), 0);
  EXPECT_EQ(none.snaps, 2);
  EXPECT_EQ(t.dragHnd.Get(), first);
  ExpectNear(first->position, {1, 0, 0});

  rig.At(3, {3, -0.0001, 0});
  EXPECT_EQ(t.OnMove(rig.r.scene), 0);
  ASSERT_NE(t.dragHnd.Get(), nullptr);
  EXPECT_EQ(t.handle.Get(), t.dragHnd.Get());
  ExpectNear(t.dragHnd.Get()->position, {3, 0, 0});
  HndList list;
  t.GetHandles(list);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list[0], t.dragHnd.Get());
}

// Collecting needs the owner's touch option on and no selection of the
// owner's in the edit mode; an owner that cannot answer counts as free, a
// tool without an owner has no touch option.
TEST(DragTool, CollectsOnlyWithTouchOnAndNoSelectionInTheMode) {
  DragTool<double> alone;
  EXPECT_FALSE(alone.Collects(0));
  PlainOwner on(1), off(0);
  SelectingOwner picked(1, 2), pickedOff(0, 2);
  const struct {
    DragTool<double>* tool;
    std::int32_t mode;
    bool collects;
  } rows[] = {{&on.Tool(), 0, true},      {&on.Tool(), 3, true},     {&off.Tool(), 1, false},
              {&picked.Tool(), 2, false}, {&picked.Tool(), 1, true}, {&pickedOff.Tool(), 1, false}};
  for (const auto& row : rows) EXPECT_EQ(row.tool->Collects(row.mode), row.collects) << row.mode;
  // Through a hover in object mode: the line's wrap is gathered, or not.
  for (PlainOwner* owner : {static_cast<PlainOwner*>(&on), static_cast<PlainOwner*>(&picked)}) {
    HoverRig rig;
    rig.r.scene.editMode = 0;
    picked.selectedMode = 0;
    rig.At(3, {1, 0, 0});
    DragTool<double>& t = owner->Tool();
    EXPECT_EQ(t.OnMove(rig.r.scene), 0);
    ASSERT_NE(t.dragHnd.Get(), nullptr);
    EXPECT_EQ(t.dragHnd.Get()->wraps.GetCount(), owner == &on ? 1 : 0);
    // Either way the handle starts at the best snap pick.
    EXPECT_NE(t.dragHnd.Get()->grab.Get(), nullptr);
    t.dragHnd.Clear();
  }
}

// Press, drag, release: red while down, HasContent once moved, the handle
// gone after a release that no button took; a release after a button
// press answers 2 and keeps it.
TEST(DragTool, ReleaseAfterADragDeletesTheHandle) {
  HoverRig rig;
  DragTool<double> t;
  HoverRig::AddButton(t);
  rig.At(3, {1, 0, 0});
  t.OnMove(rig.r.scene);
  TestViewport view;
  t.Draw(view, 1);
  ASSERT_FALSE(view.calls.empty());
  EXPECT_EQ(view.calls.front().substr(view.calls.front().size() - 3), "3 6");
  rig.At(0, {1, 0, 0});
  EXPECT_EQ(t.OnPress(rig.r.scene), 0);
  ASSERT_NE(t.dragHnd.Get(), nullptr);
  rig.At(2, {2, 0.0001, 0});
  EXPECT_EQ(t.OnDrag(rig.r.scene), 0);
  ExpectNear(t.dragHnd.Get()->position, {2, 0, 0});
  EXPECT_TRUE(t.HasContent());
  view.calls.clear();
  t.Draw(view, 1);
  ASSERT_FALSE(view.calls.empty());
  EXPECT_EQ(view.calls.front().substr(view.calls.front().size() - 3), "3 7");
  rig.At(1, {2, 0, 0});
  EXPECT_EQ(t.OnRelease(rig.r.scene), 0);
  EXPECT_EQ(t.dragHnd.Get(), nullptr);
  EXPECT_EQ(t.handle.Get(), nullptr);
  EXPECT_FALSE(t.HasContent());
  HndList list;
  t.GetHandles(list);
  EXPECT_EQ(list.GetCount(), 0);

  rig.At(3, {1, 0, 0});
  t.OnMove(rig.r.scene);
  rig.AtButton(0);
  EXPECT_EQ(t.OnPress(rig.r.scene), 1);
  rig.AtButton(1);
  EXPECT_EQ(t.OnRelease(rig.r.scene), 2);
  EXPECT_NE(t.dragHnd.Get(), nullptr);
}

// A working plane of type 1 to 3 (after the hover's UCS update, by the
// snapping "Mode": 0 off, 1 auto, 2 fixed) gives the new handle a
// constraint on it; type 0, or no plane linked, none.
TEST(DragTool, UcsTypeGivesTheHandleAPlaneConstraint) {
  const struct {
    std::int32_t mode;
    bool linked, constrained;
  } rows[] = {{0, true, false}, {1, true, true}, {2, true, true}, {2, false, false}};
  for (const auto& row : rows) {
    HoverRig rig;
    ASSERT_TRUE(EditTagInt(*rig.r.store.Snap().MemberTag(SnapOpt::kMode), row.mode));
    DragTool<double> t;
    BUcs& ucs = rig.r.scene.focus.ucs;
    if (row.linked) t.ucs = SSlave<Ucs<double>, Cell>(*ucs.GetMaster());
    rig.At(3, {1, 0, 0});
    EXPECT_EQ(t.OnMove(rig.r.scene), 0);
    ASSERT_NE(t.dragHnd.Get(), nullptr);
    const std::int32_t type = GetTagInt(*ucs.UcsTypeTag());
    EXPECT_EQ(type >= 1 && type <= 3, row.mode != 0) << row.mode;
    const Constr<double>* c = t.dragHnd.Get()->GetConstraint();
    EXPECT_EQ(c != nullptr, row.constrained) << row.mode;
    if (c == nullptr) continue;
    EXPECT_EQ(c->ClassId(), UcsConstr<double>::kClassId);
    EXPECT_EQ(c->GetUcs(), &ucs);
  }
}

// What the handle grabbed on one wrap, by the first list that holds picks.
TEST(DragTool, PickedSelectionPerWrap) {
  DragTool<double> t;
  PickRig rig;
  EXPECT_EQ(t.GetPickedSelection(rig.a), nullptr);

  // Elements: sorted, each once; the other wrap has none.
  for (std::int32_t cur : {3, 1, 3})
    rig.Add(rig.a, 0x1000, {1, 1, 0}, new CurPick(cur, 0, -1, 0.5));
  t.dragHnd.Set(new DragHnd<double>(rig.e, 1, true));
  std::unique_ptr<Cell> elems(t.GetPickedSelection(rig.a));
  ASSERT_NE(elems, nullptr);
  ASSERT_EQ(elems->ClassId(), DArElemICell::kClassId);
  const auto& e = static_cast<DArElemICell&>(*elems).array;
  ASSERT_EQ(e.GetCount(), 2);
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(e[1], 3);
  EXPECT_EQ(t.GetPickedSelection(rig.b), nullptr);
  rig.a.alive = false;
  EXPECT_EQ(t.GetPickedSelection(rig.a), nullptr);
  rig.a.alive = true;

  // Edges: by element, loop and edge, each once.
  t.dragHnd.Set(new DragHnd<double>(rig.e, 2, true));
  std::unique_ptr<Cell> edges(t.GetPickedSelection(rig.a));
  ASSERT_NE(edges, nullptr);
  ASSERT_EQ(edges->ClassId(), DArEtpCell::kClassId);
  const auto& g = static_cast<DArEtpCell&>(*edges).array;
  ASSERT_EQ(g.GetCount(), 2);
  EXPECT_EQ((std::vector<std::int32_t>{g[0].elemI, g[0].loopI, g[0].edgI, g[1].elemI, g[1].loopI,
                                       g[1].edgI}),
            (std::vector<std::int32_t>{1, 0, 0, 3, 0, 0}));
}

// Points give model point indices through the focus model (a segment past
// the curve names none); points on edges give their records with the
// parameter, in pick order.
TEST(DragTool, PickedPointsAndPointsOnEdges) {
  DragTool<double> t;
  {
    PickRig rig;
    // Segment 1 point 2 is model point 5, segment 1 point 0 the shared 3.
    const std::int32_t refs[][2] = {{1, 2}, {0, 3}, {1, 0}, {0, 0}, {7, 0}};
    for (const auto& r : refs)
      rig.Add(rig.a, 0x8000, {1, 1, 0}, new CurPick(0, r[0], r[1], DBL_MAX));
    rig.Add(rig.b, 0x8000, {1, 1, 0}, new CurPick(0, 0, 1, DBL_MAX));
    rig.b.focus = nullptr;
    t.dragHnd.Set(new DragHnd<double>(rig.e, 3, true));
    std::unique_ptr<Cell> pts(t.GetPickedSelection(rig.a));
    ASSERT_NE(pts, nullptr);
    ASSERT_EQ(pts->ClassId(), DArPntICell::kClassId);
    const auto& p = static_cast<DArPntICell&>(*pts).array;
    EXPECT_EQ((std::vector<std::int32_t>(p.begin(), p.end())),
              (std::vector<std::int32_t>{0, 3, 5}));
    // No focus model: nothing to name the points by.
    EXPECT_EQ(t.GetPickedSelection(rig.b), nullptr);
    t.dragHnd.Clear();
  }
  PickRig rig;
  rig.Add(rig.a, 0x1000, {1, 1, 0}, new CurPick(0, 1, -1, 0.5));
  rig.Add(rig.a, 0x1000, {1, 1, 0}, new CurPick(0, 0, -1, 0.25));
  rig.Add(rig.a, 0x1000, {1, 1, 0}, new CurPick(0, 1, -1, 0.5));
  t.dragHnd.Set(new DragHnd<double>(rig.e, 3, true));
  std::unique_ptr<Cell> on(t.GetPickedSelection(rig.a));
  ASSERT_NE(on, nullptr);
  ASSERT_EQ(on->ClassId(), DArEtpTDCell::kClassId);
  const auto& r = static_cast<DArEtpTDCell&>(*on).array;
  ASSERT_EQ(r.GetCount(), 3);
  const double want[][4] = {{0, 0, 1, 0.5}, {0, 0, 0, 0.25}, {0, 0, 1, 0.5}};
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r[i].elemI, want[i][0]);
    EXPECT_EQ(r[i].loopI, want[i][1]);
    EXPECT_EQ(r[i].edgI, want[i][2]);
    EXPECT_EQ(r[i].t, want[i][3]);
  }
  EXPECT_EQ(t.GetPickedSelection(rig.b), nullptr);
  t.dragHnd.Clear();
}
