// The scene's UCS refresh end to end: the scene message reaches the focus,
// whose UCS asks the scene itself (its event's viewport, the snapping
// options, the active choice and the active object's wrap) and hands the
// result to the views.
#include <gtest/gtest.h>

#include <string>

#include <memory>
#include <vector>

#include <cfloat>

#include "cell/CellEnums.h"
#include "cell/SceneMessages.h"
#include "cell/Tag.h"
#include "element/CurveFixture.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/QuadFixture.h"
#include "objects/Choice.h"
#include "support/SnapStore.h"
#include "support/SceneFixtures.h"
#include "support/TestEvent.h"
#include "support/TestViewport.h"

namespace {

using V3 = Vec3<double>;

// The drag tool as the UCS recognises it, by its class name.
class DragToolStandIn : public Choice {
  CELL_CLASS_NAMED(DragToolStandIn, "DragNTool", Choice::kClassId)
  std::int32_t Activate() override { return 1; }
  void Deactivate() override {}
  const char* GetDisplayName() const override { return "drag"; }
};
// Any other tool, e.g. a creation tool.
class CreateToolStandIn : public Choice {
  CELL_CLASS_NAMED(CreateToolStandIn, "UcsSceneTestCreateTool", Choice::kClassId)
  std::int32_t Activate() override { return 1; }
  void Deactivate() override {}
  const char* GetDisplayName() const override { return "create"; }
};

// The scene's own focus answers, and a record of the views it was asked to
// align.
class UcsTestScene : public FocusTestScene {
 public:
  void AlignViews(const CSys<double>& f, std::int32_t view) override {
    aligned.push_back({f, view});
  }
  struct Aligned {
    CSys<double> frame;
    std::int32_t view;
  };
  std::vector<Aligned> aligned;
};

enum class Tool { kNone, kDrag, kCreate, kGone };

// A scene owning a test event and viewport, a default option store, and a
// drag or creation tool as the active choice.
struct Rig {
  explicit Rig(std::int32_t mode) : event(new TestEvent), vpt(new TestViewport) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
    *store.Member<ec_UcsMode>(SnapOpt::kMode).ValuePtr() = mode;
  }
  // The cursor ray of the current view, through the view plane's origin.
  void Hover() {
    const CSys<double> p = vpt->GetViewPlane();
    event->At(3, *vpt, p.origin + p.zAxis * 50.0, p.zAxis * -1.0);
  }
  void Use(Tool t) {
    if (t == Tool::kNone) return;
    Choice* c = t == Tool::kCreate ? static_cast<Choice*>(&create) : &drag;
    scene.focus.BuildCommandBar(c->ClassId());
    scene.focus.SetChoice(c);
    if (t == Tool::kGone) scene.focus.activeChoice = ChoiceLink();
  }
  void Refresh() { scene.ProcessObj(&Scene_ReAllocUcs::Instance()); }
  BUcs& ucs() { return scene.focus.ucs; }

  SnapStore store;
  DragToolStandIn drag;
  CreateToolStandIn create;
  UcsTestScene scene;
  TestEvent* event;    // owned by the focus
  TestViewport* vpt;   // owned by the focus
};

struct Frame {
  V3 x, y, z, o;
};
void ExpectFrame(const CSys<double>& f, const Frame& e, const char* what) {
  EXPECT_EQ(f.xAxis, e.x) << what;
  EXPECT_EQ(f.yAxis, e.y) << what;
  EXPECT_EQ(f.zAxis, e.z) << what;
  EXPECT_EQ(f.origin, e.o) << what;
}

// The axis planes typed from the view table, and the frame the tests prime
// the UCS with (view index 4) to see whether it is kept.
const Frame kGround{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}};
const Frame kFront{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}};
const Frame kRight{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
const Frame kBottom{{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 0}};
const Frame kPrimed{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}};

CSys<double> Make(const Frame& f) {
  return CSys<double>(f.x, f.y, f.z, f.o);
}
Frame At(Frame f, const V3& o) {
  f.o = o;
  return f;
}

void Prime(BUcs& u) {
  u.SetFrame(Make(kPrimed), 4);
  u.SetUcsType(-1);
  u.ClearChangedRec();
}

// view: 0 to 5 an axis view with its plane through o, 6 the perspective.
void SetView(TestViewport& vpt, int view, const V3& o = {0, 0, 0}) {
  if (view == 6)
    vpt.SetPerspective();
  else
    vpt.SetAxisView(view, o);
}

TEST(SceneUcs, OffFollowsTheViewUnderTheDragToolOrAGoneChoice) {
  const V3 o{2, -3, 4};
  struct Case {
    const char* what;
    int view;
    Tool tool;
    std::int32_t index;
    Frame frame;
  };
  const Case cases[] = {
      {"drag tool, front view", 5, Tool::kDrag, 5, At(kFront, o)},
      {"drag tool, right view", 0, Tool::kDrag, 0, At(kRight, o)},
      {"drag tool, top view", 1, Tool::kDrag, 1, At(kGround, o)},
      {"drag tool, perspective", 6, Tool::kDrag, 1, kFront},
      {"choice gone, bottom view", 4, Tool::kGone, 4, At(kBottom, o)},
  };
  for (const Case& c : cases) {
    Rig rig(0);
    SetView(*rig.vpt, c.view, o);
    rig.Hover();
    rig.Use(c.tool);
    Prime(rig.ucs());
    rig.Refresh();
    EXPECT_EQ(rig.ucs().GetUcsType(), 0) << c.what;
    EXPECT_TRUE(rig.ucs().UcsTypeTag()->IsChanged()) << c.what;
    EXPECT_EQ(rig.ucs().viewIndex, c.index) << c.what;
    ExpectFrame(rig.ucs().frame, c.frame, c.what);
    EXPECT_TRUE(rig.scene.aligned.empty()) << c.what;
  }
}

// Under a tool other than the drag tool the focus plane stays as that tool
// found it (it draws on its own plane), and without a bar the focus does
// nothing at all: the plane is neither refreshed nor marked, no view aligned.
TEST(SceneUcs, AnotherToolOrNoBarLeavesTheFocusPlaneAlone) {
  for (const std::int32_t mode : {0, 1, 2}) {
    for (const Tool tool : {Tool::kCreate, Tool::kNone}) {
      Rig rig(mode);
      SetView(*rig.vpt, 5, {2, -3, 4});
      rig.Hover();
      rig.Use(tool);
      Prime(rig.ucs());
      rig.Refresh();
      const std::string what = "mode " + std::to_string(mode) +
                               (tool == Tool::kCreate ? ", creation tool" : ", no bar");
      EXPECT_EQ(rig.ucs().GetUcsType(), -1) << what;
      EXPECT_FALSE(rig.ucs().UcsTypeTag()->IsChanged()) << what;
      EXPECT_EQ(rig.ucs().viewIndex, 4) << what;
      ExpectFrame(rig.ucs().frame, kPrimed, what.c_str());
      EXPECT_TRUE(rig.scene.aligned.empty()) << what;
    }
  }
}

// An own object whose working plane is its frame turned to port axis 0:
// axes (Z, Y, X) of the frame, at its origin.
struct ActiveObject {
  explicit ActiveObject(BScene& scene, std::int32_t flat)
      : made(new NObj),
        wrap(&scene, static_cast<NObj*>(made.get()), CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3})) {
    auto& obj = static_cast<NObj&>(*made);
    obj.SetIntSilent(NObj::kPortAxis, 0);
    obj.SetIntSilent(NObj::kPortAxisFlat, flat);
  }
  std::unique_ptr<Cell> made;
  TestBWrap wrap;
};
const Frame kWorkplane{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 2, 3}};

TEST(SceneUcs, AutoTakesTheWorkplaneTheAxisViewOrTheGroundPlane) {
  enum class ObjCase { kNone, kFlat, kNotFlat, kDead };
  struct Case {
    const char* what;
    int view;
    Tool tool;
    ObjCase object;
    std::int32_t type, index;
    Frame frame;
  };
  const V3 o{5, 6, 7};
  const Case cases[] = {
      {"drag tool, front view", 5, Tool::kDrag, ObjCase::kNone, 1, 5, kFront},
      {"drag tool, right view", 0, Tool::kDrag, ObjCase::kNone, 1, 0, kRight},
      {"choice gone, bottom view", 4, Tool::kGone, ObjCase::kNone, 1, 4, kBottom},
      // Nothing is found under the cursor until the snap search exists.
      {"drag tool, perspective", 6, Tool::kDrag, ObjCase::kNone, 1, 1, kGround},
      {"object's workplane, drag tool", 6, Tool::kDrag, ObjCase::kFlat, 2, 0, kWorkplane},
      {"object without workplane", 5, Tool::kDrag, ObjCase::kNotFlat, 1, 5, kFront},
      {"dead object", 5, Tool::kDrag, ObjCase::kDead, 1, 5, kFront},
  };
  for (const Case& c : cases) {
    Rig rig(1);
    SetView(*rig.vpt, c.view, o);
    rig.Hover();
    rig.Use(c.tool);
    Prime(rig.ucs());
    std::unique_ptr<ActiveObject> active;
    if (c.object != ObjCase::kNone) {
      active = std::make_unique<ActiveObject>(rig.scene, c.object == ObjCase::kNotFlat ? 0 : 1);
      active->wrap.alive = c.object != ObjCase::kDead;
      rig.scene.active = &active->wrap;
    }
    // Elements mode: in objects mode the drag tool, a modifying tool, does
    // not take the object's workplane.
    rig.scene.editMode = 1;
    rig.event->snaps.Set(new EventSnaps<double>(CSys<double>(), *rig.event));
    rig.Refresh();
    EXPECT_EQ(rig.ucs().GetUcsType(), c.type) << c.what;
    EXPECT_EQ(rig.ucs().viewIndex, c.index) << c.what;
    ExpectFrame(rig.ucs().frame, c.frame, c.what);
    EXPECT_EQ(rig.ucs().pick.Get(), nullptr) << c.what;
    ASSERT_EQ(rig.scene.aligned.size(), 1u) << c.what;
    ExpectFrame(rig.scene.aligned[0].frame, c.frame, c.what);
    EXPECT_EQ(rig.scene.aligned[0].view, c.index) << c.what;
    // Only the look under the cursor drops the event's snap result.
    const bool looked = c.view == 6 && c.object != ObjCase::kFlat;
    EXPECT_EQ(rig.event->snaps.Get() == nullptr, looked) << c.what;
    rig.scene.active = nullptr;
  }
}

TEST(SceneUcs, FixKeepsTheFrameAndLeavesItsViewOnlyWhenTheViewPlaneDiffers) {
  struct Case {
    const char* what;
    int view;
    Frame primed;
    std::int32_t index;
  };
  // The front view's plane frame without a host reads as the ground plane;
  // the perspective view's is its own plane.
  const Case cases[] = {
      {"front view, the view-plane frame", 5, kGround, 4},
      {"front view, another frame", 5, kPrimed, 1},
      {"perspective, the view-plane frame", 6, kFront, 4},
      {"perspective, the ground plane", 6, kGround, 1},
  };
  for (const Case& c : cases) {
    Rig rig(2);
    SetView(*rig.vpt, c.view);
    rig.Hover();
    rig.Use(Tool::kDrag);
    rig.ucs().SetFrame(Make(c.primed), 4);
    rig.Refresh();
    EXPECT_EQ(rig.ucs().GetUcsType(), 3) << c.what;
    EXPECT_EQ(rig.ucs().viewIndex, c.index) << c.what;
    ExpectFrame(rig.ucs().frame, c.primed, c.what);
    ASSERT_EQ(rig.scene.aligned.size(), 1u) << c.what;
    ExpectFrame(rig.scene.aligned[0].frame, c.primed, c.what);
    EXPECT_EQ(rig.scene.aligned[0].view, c.index) << c.what;
  }
}

TEST(SceneUcs, WithoutAnEventTheAutomaticUpdateChangesNothing) {
  SnapStore store;
  UcsTestScene scene;
  DragToolStandIn drag;
  scene.focus.BuildCommandBar(drag.ClassId());
  scene.focus.SetChoice(&drag);
  Prime(scene.focus.ucs);
  scene.UpdateUcs();
  EXPECT_EQ(scene.EventViewport(), nullptr);
  EXPECT_EQ(scene.focus.ucs.GetUcsType(), -1);
  EXPECT_EQ(scene.focus.ucs.viewIndex, 4);
  ExpectFrame(scene.focus.ucs.frame, kPrimed, "no event");
  ExpectFrame(scene.GetViewPlaneFrame(), kGround, "no event");
}

// A pick on the model, holding geom.
std::unique_ptr<GeomEventPick> PickOn(Nurbs& model, GeomPick* geom) {
  auto pick = std::make_unique<GeomEventPick>(0x40, V3{5, 1, 0}, V3{0, 0, 1}, 0, 0);
  pick->nurbs = NurbsLink(*model.GetMaster());
  pick->geomPick.Set(geom);
  return pick;
}

TEST(SceneUcs, PickAnswersNameTheFacesPointsAndTheEdgesDirection) {
  UcsTestScene scene;
  auto* event = new TestEvent;
  auto* vpt = new TestViewport;
  scene.focus.event.Set(event);
  scene.focus.viewport.Set(vpt);
  event->At(3, *vpt, {0, 0, 50}, {0, 0, -1});
  // Nothing under the cursor yet; the event loses its snap result as the
  // look under the cursor leaves it.
  event->snaps.Set(new EventSnaps<double>(CSys<double>(), *event));
  EXPECT_EQ(scene.PickUnderCursor(), nullptr);
  EXPECT_EQ(event->snaps.Get(), nullptr);

  // Element 1 is the quad over points 1, 4, 5, 2.
  auto m = quadfix::TwoSquares();
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  m->elements.Append(quadfix::MakeQuad(*m, 1, 4, 5, 2).release());
  auto face = PickOn(*m, new PolPick(1, 0, -1, -1, 0, {5, 1, 0}));
  DynamicArray<V3> points;
  ASSERT_TRUE(scene.PickedFacePoints(*face, points));
  ASSERT_EQ(points.GetCount(), 4);
  EXPECT_EQ(points[0], (V3{4, 0, 0}));
  EXPECT_EQ(points[1], (V3{8, 0, 0}));
  EXPECT_EQ(points[2], (V3{8, 4, 0}));
  EXPECT_EQ(points[3], (V3{4, 4, 0}));
  V3 dir{9, 9, 9};
  EXPECT_FALSE(scene.PickedEdgeDirection(*face, dir));

  struct Case {
    const char* what;
    std::unique_ptr<GeomEventPick> pick;
  };
  Case refused[3] = {{"an element the model lacks", PickOn(*m, new PolPick(7, 0, -1, -1, 0, {}))},
                     {"a curve pick", PickOn(*m, new CurPick(1, 0, -1, 0.5))},
                     {"no record", PickOn(*m, nullptr)}};
  for (const Case& c : refused) {
    DynamicArray<V3> none;
    EXPECT_FALSE(scene.PickedFacePoints(*c.pick, none)) << c.what;
    EXPECT_EQ(none.GetCount(), 0) << c.what;
  }
  // The model gone.
  m.reset();
  DynamicArray<V3> none;
  EXPECT_FALSE(scene.PickedFacePoints(*face, none));

  // A line along z: the picked edge's direction.
  auto lineModel = curvefix::Model({{0, 0, 0}, {0, 0, 2}});
  lineModel->elements.Append(
      curvefix::Curve(*lineModel, {curvefix::Line(*lineModel, 0, 1)}, false).release());
  auto edge = PickOn(*lineModel, new CurPick(0, 0, -1, 0.5));
  ASSERT_TRUE(scene.PickedEdgeDirection(*edge, dir));
  EXPECT_NEAR(dir.x, 0, 1e-12);
  EXPECT_NEAR(dir.y, 0, 1e-12);
  EXPECT_GT(dir.z, 0);
}

}  // namespace
