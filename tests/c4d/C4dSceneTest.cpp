// The scene of a host document over the stand-in: one scene per document,
// kept after the document closes and deleted by the plug-in's end; the
// neutral answers without a document; edit modes, host tools, the active
// object's kind and the view cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/C4dViewport.h"
#include "c4d/ViewportBitmapCache.h"
#include "cell/ClassId.h"
#include "cell/SceneMessages.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "cinema/View.h"
#include "support/HostScene.h"
#include "support/SceneFixtures.h"
#include "support/SnapStore.h"

namespace {

using cinema::C4dScene;
using cinema::GetScene;
using cinema::SceneArray;
using hostscene::ConsoleTexts;
using hostscene::LogSince;
using Strings = std::vector<std::string>;

// Returns -99 when the parameter cannot be read. No test expects that value, so a failed read
// shows up as a mismatch.
std::int32_t DocInt(cinema::Document* doc, std::int32_t id) {
  cinema::ParamValue v;
  return doc->GetParameter(cinema::ElemId(id), v) ? v.GetInt32() : -99;
}

class HostSceneTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use the document without
  // checking it.
  void SetUp() override { ASSERT_TRUE(t.started); }
  // Inserts o at the top and makes it the only selected object.
  void Activate(cinema::HostObject* o) {
    // An ASSERT in a helper leaves only the helper. The calling test carries on after the failure
    // is recorded.
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(t.doc->InsertObject(o, nullptr, nullptr, false));
    t.doc->SetActiveObject(o, cinema::kSelectOnly);
  }

  // The host is started with the scene test's plug-in registration and is new for every test.
  c4dtest::TestHost t{&hostscene::RegisterScenePlugins};
};

TEST_F(HostSceneTest, OneScenePerDocumentKeptAfterItCloses) {
  // Later counts are compared with this one, so the test does not depend on the scenes already in
  // the array.
  const std::int32_t before = SceneArray().GetCount();
  C4dScene* a = GetScene(t.doc);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetScene(t.doc), a);
  cinema::Document* second = t.host.NewDocument("e");
  C4dScene* b = GetScene(second);
  EXPECT_NE(b, a);
  EXPECT_EQ(GetScene(second), b);
  EXPECT_EQ(SceneArray().GetCount(), before + 2);
  EXPECT_EQ(a->GetDocument(), t.doc);
  EXPECT_EQ(a->ClassId(), ClassIdOf("BScene"));
  EXPECT_EQ(a->ParentClassId(), ClassIdOf("SCENED"));

  ASSERT_TRUE(t.host.CloseDocument(second));
  // The scene outlives its document and only loses the pointer to it. Code holding a scene must be
  // ready for a null document.
  EXPECT_EQ(b->GetDocument(), nullptr);
  cinema::Document* third = t.host.NewDocument("f");
  C4dScene* c = GetScene(third);
  // The new document gets a scene of its own. The orphaned scene is not reused.
  EXPECT_NE(c, b);
  EXPECT_EQ(SceneArray().GetCount(), before + 3);
  // Scenes are appended in order of creation: a sits at before, b at before + 1, and closing the
  // document did not move b.
  EXPECT_EQ(SceneArray()[before + 1], b);
  EXPECT_EQ(GetScene(nullptr), nullptr);

  // The closed document's scene answers the neutral values and leaves the
  // host alone.
  const std::size_t mark = t.host.CallLog().size();
  EXPECT_EQ(b->GetEditMode(), -1);
  b->SetEditMode(1);
  EXPECT_FALSE(b->IsActiveNurbs());
  EXPECT_FALSE(b->IsActivePolygon());
  EXPECT_FALSE(b->IsActiveSpline());
  EXPECT_FALSE(b->IsAutoWorkplane());
  EXPECT_EQ(b->GetActiveWrap().Get(), nullptr);
  b->SetActiveTool(ClassIdOf("JoinNTool"));
  b->ResetHostTool();
  b->AlignViews(CSys<double>(), 1);
  b->UndoBegin("x", nullptr);
  b->UndoEnd("x", nullptr);
  // Without a document UndoBegin opens no step, so the counter stays at 0.
  EXPECT_EQ(b->undoCounter, 0);
  // None of the calls since the mark reached the host.
  EXPECT_TRUE(LogSince(t.host, mark).empty());
}

// Uses no fixture, because the host has to be ended in mid-test and destroyed before the last
// check.
TEST(HostScenePluginEnd, DeletesEveryScene) {
  {
    c4dtest::TestHost t;
    ASSERT_TRUE(t.started);
    ASSERT_NE(GetScene(t.doc), nullptr);
    ASSERT_NE(GetScene(t.host.NewDocument("e")), nullptr);
    EXPECT_GE(SceneArray().GetCount(), 2);
    const std::uint8_t colour[4] = {255, 255, 255, 255};
    cinema::HostBitmap* bitmap = cinema::C4dViewport::MakeTextBitmap("end", colour, 12);
    ASSERT_NE(bitmap, nullptr);
    // Gives the cache a bitmap to let go of, so that the checks after the end are not met by an
    // empty cache.
    ASSERT_TRUE(cinema::ViewportBitmapCache::Add("plug-in end test", bitmap));
    const std::size_t names = cinema::ViewportBitmapCache::Count();
    // Ends the plug-ins while the host object is still alive, so their clean-up can be told apart
    // from the host's destructor.
    t.host.End();
    EXPECT_EQ(SceneArray().GetCount(), 0);
    // The names stay, without their bitmaps.
    EXPECT_EQ(cinema::ViewportBitmapCache::Count(), names);
    EXPECT_EQ(cinema::ViewportBitmapCache::BitmapCount(), 0u);
    // A name without its bitmap is looked up like an unknown one and gives null.
    EXPECT_EQ(cinema::ViewportBitmapCache::Find("plug-in end test"), nullptr);
  }
  // The host's destructor has now run after the explicit end, and the array is still empty.
  EXPECT_EQ(SceneArray().GetCount(), 0);
}

TEST_F(HostSceneTest, EditModes) {
  C4dScene& s = *GetScene(t.doc);
  // Pairs of scene mode and expected host mode. Scene modes 1, 2 and 3 become 7, 6 and 5; the
  // others tried, including -1, become 11.
  const std::int32_t set[][2] = {{1, 7}, {2, 6}, {3, 5}, {0, 11}, {9, 11}, {-1, 11}};
  for (const auto& row : set) {
    // From another mode.
    ASSERT_TRUE(t.doc->SetParameter(cinema::ElemId(cinema::kDocMode),
                                    cinema::ParamValue::Int32(row[1] == 5 ? 7 : 5)));
    // The document starts in mode 5, or in 7 for the row that expects 5, so a call that does
    // nothing fails in every row.
    s.SetEditMode(row[0]);
    EXPECT_EQ(DocInt(t.doc, cinema::kDocMode), row[1]) << row[0];
  }
  // The way back, as pairs of host mode and scene mode. Host mode 11 reads as 0.
  const std::int32_t get[][2] = {{5, 3}, {6, 2}, {7, 1}, {11, 0}};
  for (const auto& row : get) {
    ASSERT_TRUE(t.doc->SetParameter(cinema::ElemId(cinema::kDocMode),
                                    cinema::ParamValue::Int32(row[0])));
    EXPECT_EQ(s.GetEditMode(), row[1]) << row[0];
  }
}

TEST_F(HostSceneTest, HostToolsOfTheCoreTools) {
  C4dScene& s = *GetScene(t.doc);
  // The order must match hostscene::kToolIds, since the loop compares the two lists index by
  // index.
  const char* tools[] = {"PntSelNTool",   "RectSelNTool",  "LassoSelNTool", "JoinNTool",
                         "ExplodeNTool",  "DivideNTool",   "MinimizeNTool", "RefineNTool",
                         "OffsetNTool",   "RoundNTool",    "DragNTool",     "MoveNTool",
                         "RotateNTool",   "ScaleNTool"};
  for (std::size_t i = 0; i < std::size(tools); ++i) {
    s.SetActiveTool(ClassIdOf(tools[i]));
    EXPECT_EQ(DocInt(t.doc, cinema::kDocActiveTool), hostscene::kToolIds[i]) << tools[i];
  }
  // The same tool again: no restart. A creation tool, or no tool: nothing.
  hostscene::ToolStarts().clear();
  // ScaleNTool is still active from the end of the loop, so this call must not start it a second
  // time.
  s.SetActiveTool(ClassIdOf("ScaleNTool"));
  EXPECT_TRUE(hostscene::ToolStarts().empty());
  for (const char* other : {"CurveNTool", "WallsNTool", "SelNTool"}) {
    s.SetActiveTool(ClassIdOf(other));
    // 1057632 is the host tool of ScaleNTool. It stays active when the requested class has no host
    // tool.
    EXPECT_EQ(DocInt(t.doc, cinema::kDocActiveTool), 1057632) << other;
  }
  s.SetActiveTool(0);
  EXPECT_TRUE(hostscene::ToolStarts().empty());
  s.ResetHostTool();
  EXPECT_EQ(DocInt(t.doc, cinema::kDocActiveTool), cinema::kHostToolDefault);
}

// The join switch ends the open step before the host tool changes.
TEST_F(HostSceneTest, JoinSwitchEndsTheStepFirst) {
  C4dScene& s = *GetScene(t.doc);
  s.UndoBegin("Edit", nullptr);
  t.host.ClearConsole();
  hostscene::ToolStarts().clear();
  // Taken after UndoBegin, so the log from here on holds only what the switch itself causes.
  const std::size_t mark = t.host.CallLog().size();
  const Scene_SetJoinNTool message;
  s.ProcessObj(&message);
  EXPECT_FALSE(s.InCommand());
  EXPECT_EQ(DocInt(t.doc, cinema::kDocActiveTool), 1058789);
  // The starts were cleared above, so 1 means the tool was started once by this message.
  EXPECT_EQ(hostscene::ToolStarts()[1058789], 1);
  EXPECT_EQ(LogSince(t.host, mark), Strings{"undo end"});
  EXPECT_EQ(ConsoleTexts(t.host), Strings{"1 UndoEnd Scene::ProcessObj() "});
}

TEST_F(HostSceneTest, ActiveObjectKinds) {
  C4dScene& s = *GetScene(t.doc);
  EXPECT_FALSE(s.IsActivePolygon());
  // An empty object is enough: the kind depends on the object's type, not on its points or
  // polygons.
  Activate(cinema::AllocPolygonObject(0, 0));
  EXPECT_TRUE(s.IsActivePolygon());
  EXPECT_FALSE(s.IsActiveSpline());
  EXPECT_FALSE(s.IsActiveNurbs());
  Activate(cinema::AllocSplineObject(0, cinema::kSplineLinear));
  EXPECT_TRUE(s.IsActiveSpline());
  EXPECT_FALSE(s.IsActivePolygon());
  Activate(cinema::AllocObject(1060016));
  EXPECT_TRUE(s.IsActiveNurbs());
  EXPECT_FALSE(s.IsActiveSpline());
  // Without the NURBS object's wrap there is no working plane to offer.
  EXPECT_FALSE(s.IsAutoWorkplane());
}

TEST_F(HostSceneTest, ViewFramesAndAlignment) {
  C4dScene& s = *GetScene(t.doc);
  cinema::View* a = t.host.AddView(t.doc, "A", cinema::kProjectionPerspective);
  cinema::View* b = t.host.AddView(t.doc, "B", cinema::kProjectionTop);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(t.host.SetActiveView(t.doc, a));
  // Counts all views of the document, including those it may have had before A and B were added.
  const std::int32_t views = t.doc->GetViewCount();

  // The frame's axes are the world axes in rotated order and the origin has three different
  // values, so a mixed-up axis or coordinate shows.
  const Vec3<double> X{0, 1, 0}, Y{0, 0, 1}, Z{1, 0, 0}, O{1, 2, 3};
  const CSys<double> frame(X, Y, Z, O);
  // The expected camera axes for each view number. Views 1, 6 and 7 and the unknown number -1 all
  // give X, Z, Y.
  const struct {
    std::int32_t view;
    Vec3<double> v1, v2, v3;
  } rows[] = {{5, X, Y, Z * -1.0}, {0, Z, Y, X},          {1, X, Z, Y},
              {2, X * -1.0, Y, Z}, {3, Z * -1.0, Y, X * -1.0}, {4, X, Z * -1.0, Y * -1.0},
              {6, X, Z, Y},        {7, X, Z, Y},          {-1, X, Z, Y}};
  for (const auto& row : rows) {
    const std::size_t mark = t.host.CallLog().size();
    s.AlignViews(frame, row.view);
    const maxon::HMatrix m = a->GetMg();
    // Exact comparison works because the axes are only exchanged or negated. A -0 from a negation
    // still equals 0.
    const auto same = [](const maxon::HVec3& h, const Vec3<double>& v) {
      return h.x == v.x && h.y == v.y && h.z == v.z;
    };
    EXPECT_TRUE(same(m.off, O)) << row.view;
    EXPECT_TRUE(same(m.v1, row.v1)) << row.view;
    EXPECT_TRUE(same(m.v2, row.v2)) << row.view;
    EXPECT_TRUE(same(m.v3, row.v3)) << row.view;
    // The camera, then every view's working plane with the same matrix.
    const Strings log = LogSince(t.host, mark);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(views) + 1) << row.view;
    // 8 is the length of " camera ", so the rest of the line is the matrix as text. In the loop 15
    // does the same for " working plane ".
    const std::string matrix = log[0].substr(log[0].find(" camera ") + 8);
    for (std::size_t i = 1; i < log.size(); ++i)
      EXPECT_EQ(log[i].substr(log[i].find(" working plane ") + 15), matrix) << row.view;
  }

  // The active camera read back, as it is and with Y and Z exchanged.
  s.AlignViews(frame, 6);
  // View 6 set the camera axes to X, Z, Y, and this frame returns them unchanged.
  const CSys<double> f = s.GetViewFrame();
  EXPECT_EQ(f.origin, O);
  EXPECT_EQ(f.xAxis, X);
  EXPECT_EQ(f.yAxis, Z);
  EXPECT_EQ(f.zAxis, Y);
  // Exchanging Y and Z turns X, Z, Y back into the frame that was passed to AlignViews.
  const CSys<double> p = s.GetViewPlaneFrame();
  EXPECT_EQ(p.xAxis, X);
  EXPECT_EQ(p.yAxis, Y);
  EXPECT_EQ(p.zAxis, Z);
}

// The host-free part of the rebuild: the flags cleared, every wrap gone.
TEST(HostSceneRefresh, ClearsTheFlagsAndTheWraps) {
  TestScene s;
  s.refreshFlags = 1;
  ASSERT_TRUE(s.wraps.Append(new TestBWrap(&s)));
  ASSERT_TRUE(s.wraps.Append(new TestBWrap(&s)));
  // The qualified name calls BScene's own Refresh, even if the test scene's class overrides it.
  s.BScene::Refresh();
  EXPECT_EQ(s.refreshFlags, 0);
  EXPECT_EQ(s.wraps.GetCount(), 0);
}

// The working plane is offered in the snapping's mode 1 by an active plain
// NURBS object whose core object is flat in its axis.
TEST_F(HostSceneTest, AutoWorkplane) {
  class Scene : public hostscene::TestHostScene {
   public:
    using TestHostScene::TestHostScene;
    // Lets the test choose the active wrap. Without one the link is empty.
    WrapLink GetActiveWrap() override {
      return wrap != nullptr ? WrapLink(*wrap->GetMaster()) : WrapLink();
    }
    TestBWrap* wrap = nullptr;
  };
  Scene s(t.doc);
  NObj core;
  // The members are built before the wrap uses the core object and before the loop sets its flat
  // port.
  core.BuildMembers();
  TestBWrap wrap(&s, &core);
  s.wrap = &wrap;
  SnapStore store;
  cinema::HostObject* nurbs = cinema::AllocObject(1060016);
  cinema::HostObject* polygon = cinema::AllocPolygonObject(0, 0);
  // Both objects must be in the document before the loop can select them. The polygon object is
  // the active one afterwards.
  Activate(nurbs);
  Activate(polygon);
  // Only the first row meets all three conditions: mode 1, an active NURBS object and a flat core.
  // Each other row breaks exactly one of them.
  const struct {
    std::int32_t mode;
    cinema::HostObject* active;
    std::int32_t flat;
    bool offered;
  } rows[] = {{1, nurbs, 1, true},  {0, nurbs, 1, false},   {2, nurbs, 1, false},
              {1, nurbs, 0, false}, {1, polygon, 1, false}, {1, nullptr, 1, false}};
  for (const auto& row : rows) {
    *store.Member<ec_UcsMode>(SnapOpt::kMode).ValuePtr() = row.mode;
    core.SetIntSilent(NObj::kPortAxisFlat, row.flat);
    if (row.active != nullptr)
      t.doc->SetActiveObject(row.active, cinema::kSelectOnly);
    else
      t.doc->SetActiveObject(polygon, cinema::kSelectRemove);
    // Removing the polygon object leaves nothing active only if it was the active one, so the null
    // row must follow the polygon row. This check stops the test if the rows are reordered.
    ASSERT_EQ(t.doc->GetActiveObject(), row.active);
    EXPECT_EQ(s.IsAutoWorkplane(), row.offered)
        << row.mode << " " << (row.active == nurbs) << " " << row.flat;
  }
}

}  // namespace
